/*
 * Turns the raw items of the OpenRouter model listing into uniform records, then filters, orders
 * and picks from them. normalizar_modelos drops unusable items and builds each record with
 * normalizar_modelo, which leans on the small readers in the anonymous namespace to cope with
 * absent or oddly typed fields. The later functions look up the fields set there by name, so a
 * renamed field has to change in both places. No mutable state is shared, and the lists passed in
 * are left untouched.
 */
#include "services/ai/openrouter_models.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/celula.h"
#include "common/unicode.h"

namespace corvela {

// The order matters: escolher_modelo_inicial takes the first entry as the preferred OpenRouter
// model, so the table must not become empty. Ids are compared exactly, letter case included.
const std::vector<RecomendacaoModelo> RECOMENDACOES_MODELOS = {
    {"deepseek/deepseek-v4-flash-0731", "Grupo A — classificação em massa e custo reduzido",
     "Adequado para classificação em massa, custo reduzido e respostas estruturadas."},
    {"qwen/qwen3.8-flash", "Grupo A — classificação em massa e custo reduzido",
     "Modelo multimodal e de contexto amplo, adequado a análise textual e documental."},
    {"mistralai/mistral-small-2603", "Grupo A — classificação em massa e custo reduzido",
     "Alternativa de custo moderado para processamento textual com resposta estruturada quando confirmada."},
    {"z-ai/glm-4.7-flash", "Grupo A — classificação em massa e custo reduzido",
     "Alternativa econômica para processamento em volume, conforme preços atuais da API."},
    {"x-ai/grok-4.6", "Grupo B — interpretação e revisão",
     "Opção para análises interpretativas específicas e comparação metodológica."},
    {"anthropic/claude-haiku-4.5", "Grupo B — interpretação e revisão",
     "Opção para análises interpretativas e comparação entre modelos."},
    {"moonshotai/kimi-k2.6", "Grupo B — interpretação e revisão",
     "Modelo adicional para análises comparativas e tarefas complexas."},
};

// filtrar_modelos tests for these same spellings, accents included; a label changed only here
// would stop filtering and let every record through.
const std::vector<std::string> FILTROS_MODELOS = {"Todos", "Recomendados", "Saída estruturada", "Gratuitos", "Pagos"};

namespace {

// The pointer leads into the constant table, so it stays valid after the call; null means the id
// is not recommended.
const RecomendacaoModelo* recomendacao(std::string_view id) {
  for (const auto& r : RECOMENDACOES_MODELOS)
    if (id == r.id) return &r;
  return nullptr;
}

std::string texto_aparado(const Value& v) { return aparar(_texto(v)); }

// The first member among `nomes` that is present and not empty, trimmed.
std::string primeiro_texto(const Object& item, std::initializer_list<const char*> nomes) {
  for (const char* nome : nomes)
    if (item.get(nome).truthy()) return texto_aparado(item.get(nome));
  return "";
}

// Reads a price per token and returns it per million tokens, so the text "0.00000015" becomes
// 0.15. Null, blank, unparsable or negative input yields nullopt, meaning unknown, which is kept
// apart from a price of zero.
std::optional<double> ler_preco(const Value& v) {
  double preco = 0;
  if (v.is_null()) return std::nullopt;
  if (v.is_bool())
    preco = v.as_bool() ? 1.0 : 0.0;
  else if (v.is_number())
    preco = v.as_number();
  else if (v.is_text()) {
    std::string t = aparar(v.as_text());
    if (t.empty()) return std::nullopt;
    char* fim = nullptr;
    errno = 0;
    preco = std::strtod(t.c_str(), &fim);
    // strtod stops at the first character it cannot use, so the end pointer must reach the end of
    // the text: "0.5 USD" is refused rather than read as 0.5. ERANGE refuses values outside the
    // range of a double.
    if (fim != t.c_str() + t.size() || errno == ERANGE) return std::nullopt;
  } else
    return std::nullopt;
  if (preco < 0) return std::nullopt;
  return preco * 1'000'000.0;
}

void anexar_unico(List& lista, const std::string& texto) {
  for (const Value& v : lista)
    if (v.as_text() == texto) return;
  lista.emplace_back(texto);
}

// Accepts several shapes: an object gives its keys, a list its non-blank elements trimmed, and
// another value becomes a single element. Null and the empty text give an empty list.
List lista_de_textos(const Value& v) {
  List out;
  if (v.is_null() || (v.is_text() && v.as_text().empty())) return out;
  if (v.is_object()) {
    for (const auto& membro : v.as_object()) out.emplace_back(membro.first);
  } else if (v.is_list()) {
    for (const Value& e : v.as_list())
      if (!texto_aparado(e).empty()) out.emplace_back(texto_aparado(e));
  } else {
    out.emplace_back(_texto(v));
  }
  return out;
}

bool saida_estruturada(const List& parametros) {
  for (const Value& p : parametros) {
    // Lower case and underscores make variants equal, so "Response-Format" counts as
    // "response_format".
    std::string nome = minusculas(p.as_text());
    std::replace(nome.begin(), nome.end(), '-', '_');
    if (nome == "json_schema" || nome == "response_format" || nome == "json_schema_object" ||
        nome == "structured_outputs")
      return true;
  }
  return false;
}

Value preco_valor(std::optional<double> p) { return p ? Value(*p) : Value(); }

// Reads fields of the record itself, so it has to run after they are set. The result is
// lower-cased because filtrar_modelos searches it with a lower-cased term.
std::string texto_de_busca(const Object& r) {
  std::string busca;
  auto juntar = [&](const std::string& t) {
    if (t.empty()) return;
    if (!busca.empty()) busca += ' ';
    busca += t;
  };
  for (const char* campo : {"id", "name", "description", "canonical_slug", "empresa", "familia"})
    juntar(r.get(campo).as_text());
  for (const char* campo : {"modalities", "supported_parameters"})
    for (const Value& v : r.get(campo).as_list()) juntar(v.as_text());
  return minusculas(busca);
}

std::string nome_minusculo(const Object& m) { return minusculas(_texto(m.get("name"))); }

}  // namespace

// The dearer price decides, and each limit belongs to the cheaper class: 0.3 in and 2.0 out gives
// "Econômico", 0.3 and 2.1 gives "Intermediário". With either price unknown there is no class.
std::string classificar_custo(std::optional<double> entrada, std::optional<double> saida) {
  if (!entrada || !saida) return "Custo indisponível";
  double maior = std::max(*entrada, *saida);
  if (maior <= 0.5) return "Muito econômico";
  if (maior <= 2.0) return "Econômico";
  if (maior <= 10.0) return "Intermediário";
  return "Maior custo";
}

// Writes a dot between thousands and a decimal comma: 1234.5 is first printed as "1234.5000" and
// ends as "US$ 1.234,5000/1M tokens".
std::string formatar_preco(std::optional<double> preco) {
  if (!preco) return "Informação de preço indisponível";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", *preco);
  std::string numero(buf);
  bool negativo = !numero.empty() && numero[0] == '-';
  // The sign comes off first because the grouping counts characters: "-123" has four and would get
  // a dot right after the sign.
  if (negativo) numero.erase(0, 1);
  size_t ponto = numero.find('.');
  std::string inteiro = numero.substr(0, ponto);
  std::string agrupado;
  for (size_t i = 0; i < inteiro.size(); ++i) {
    // A dot goes in where the digits still to come are a multiple of three; for "1234" that is at
    // i = 1.
    if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += '.';
    agrupado += inteiro[i];
  }
  return "US$ " + std::string(negativo ? "-" : "") + agrupado + "," + numero.substr(ponto + 1) + "/1M tokens";
}

Object normalizar_modelo(const Object& item) {
  std::string id = texto_aparado(item.get("id"));
  const Value& pricing = item.get("pricing");
  std::optional<double> entrada = ler_preco(pricing["prompt"]);
  std::optional<double> saida = ler_preco(pricing["completion"]);
  const Value& arquitetura = item.get("architecture");
  List modalidades;
  for (const char* campo : {"modality", "input_modalities", "output_modalities"})
    for (const Value& m : lista_de_textos(arquitetura[campo])) anexar_unico(modalidades, m.as_text());
  List parametros = lista_de_textos(item.get("supported_parameters"));
  bool precos_conhecidos = entrada && saida;
  const RecomendacaoModelo* rec = recomendacao(id);
  std::string id_minusculo = minusculas(id);

  Object r;
  r.set("id", id);
  r.set("name", item.get("name").truthy() ? texto_aparado(item.get("name")) : id);
  r.set("description", primeiro_texto(item, {"description"}));
  r.set("canonical_slug", primeiro_texto(item, {"canonical_slug"}));
  r.set("context_length", item.get("context_length"));
  r.set("input_price_per_1m", preco_valor(entrada));
  r.set("output_price_per_1m", preco_valor(saida));
  r.set("input_price", preco_valor(entrada));
  r.set("output_price", preco_valor(saida));
  r.set("input_price_display", formatar_preco(entrada));
  r.set("output_price_display", formatar_preco(saida));
  // Worked out before parametros is moved into the record below, after which the list must not be
  // read.
  bool estruturada = saida_estruturada(parametros);
  r.set("modalities", std::move(modalidades));
  r.set("supported_parameters", std::move(parametros));
  r.set("supports_structured", estruturada);
  // Three states: true, false, or null when either price is unknown. pago is false in that last
  // case, so such a model appears under neither "Gratuitos" nor "Pagos".
  r.set("gratuito", precos_conhecidos ? Value(*entrada == 0 && *saida == 0) : Value());
  r.set("pago", precos_conhecidos && (*entrada > 0 || *saida > 0));
  r.set("custo_referencia", classificar_custo(entrada, saida));
  r.set("roteador_dinamico", item.get("is_router").truthy() || item.get("router").truthy() ||
                                 id_minusculo == "openrouter/auto" || id_minusculo == "openrouter/auto:free");
  r.set("empresa", primeiro_texto(item, {"company", "provider"}));
  r.set("familia", primeiro_texto(item, {"family", "model_family"}));
  r.set("recomendado", rec != nullptr);
  r.set("grupo_recomendado", rec ? rec->grupo : "");
  r.set("descricao_recomendacao", rec ? rec->descricao : "");
  r.set("search_text", texto_de_busca(r));
  return r;
}

std::vector<Object> normalizar_modelos(const List& itens) {
  std::vector<Object> modelos;
  for (const Value& item : itens)
    if (item.is_object() && !texto_aparado(item["id"]).empty()) modelos.push_back(normalizar_modelo(item.as_object()));
  // Recommended models come first, then the lower-cased name decides, then the lower-cased id.
  // Reading recomendado with as_bool relies on normalizar_modelo having set a boolean.
  std::stable_sort(modelos.begin(), modelos.end(), [](const Object& a, const Object& b) {
    bool ra = a.get("recomendado").as_bool(), rb = b.get("recomendado").as_bool();
    if (ra != rb) return ra;
    std::string na = nome_minusculo(a), nb = nome_minusculo(b);
    if (na != nb) return na < nb;
    return minusculas(a.get("id").as_text()) < minusculas(b.get("id").as_text());
  });
  return modelos;
}

std::vector<Object> filtrar_modelos(const std::vector<Object>& modelos, std::string_view busca,
                                    std::string_view filtro) {
  // The term is matched as one piece, inner spaces included, so "flash glm" does not find a text
  // that has only "glm flash". A blank term excludes nothing.
  std::string termo = minusculas(aparar(busca));
  std::vector<Object> out;
  for (const Object& m : modelos) {
    if (!termo.empty() && _texto(m.get("search_text")).find(termo) == std::string::npos) continue;
    if (filtro == "Recomendados" && !m.get("recomendado").truthy()) continue;
    if (filtro == "Saída estruturada" && !m.get("supports_structured").truthy()) continue;
    if (filtro == "Gratuitos" && !(m.get("gratuito").is_bool() && m.get("gratuito").as_bool())) continue;
    if (filtro == "Pagos" && !m.get("pago").truthy()) continue;
    out.push_back(m);
  }
  return out;
}

// Favourites lead, then recommended models, then names. The stable sort leaves full ties in the
// order they came in, so the id order from normalizar_modelos survives.
std::vector<Object> ordenar_com_favoritos(const std::vector<Object>& modelos, const std::set<std::string>& favoritos) {
  std::vector<Object> out = modelos;
  std::stable_sort(out.begin(), out.end(), [&](const Object& a, const Object& b) {
    bool fa = favoritos.count(_texto(a.get("id"))) > 0, fb = favoritos.count(_texto(b.get("id"))) > 0;
    if (fa != fb) return fa;
    bool ra = a.get("recomendado").truthy(), rb = b.get("recomendado").truthy();
    if (ra != rb) return ra;
    return nome_minusculo(a) < nome_minusculo(b);
  });
  return out;
}

// An earlier choice wins even when it is not in modelos. Otherwise OpenRouter gets the first
// recommended model, provided it is listed with structured output, or else an empty text; another
// provider gets its first non-empty id.
std::string escolher_modelo_inicial(const std::vector<Object>& modelos, std::string_view anterior,
                                    std::string_view provedor) {
  std::string escolhido = aparar(anterior);
  if (!escolhido.empty()) return escolhido;
  if (minusculas(provedor) == "openrouter") {
    const char* preferido = RECOMENDACOES_MODELOS.front().id;
    for (const Object& m : modelos)
      if (_texto(m.get("id")) == preferido && m.get("supports_structured").truthy()) return preferido;
    return "";
  }
  for (const Object& m : modelos)
    if (!_texto(m.get("id")).empty()) return _texto(m.get("id"));
  return "";
}

std::vector<Object> modelos_recomendados_disponiveis(const std::vector<Object>& modelos) {
  std::vector<Object> out;
  for (const Object& m : modelos)
    if (recomendacao(_texto(m.get("id")))) out.push_back(m);
  return out;
}

}  // namespace corvela
