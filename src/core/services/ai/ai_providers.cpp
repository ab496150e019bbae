/*
 * Takes one text through a provider's `generate` and refuses an answer that breaks the schema or
 * names an unknown category. `analyze_text` fixes the order: key and model checks, prompt,
 * `generate`, the two validations, then the prompt hash. The validators keep no state and report a
 * refusal by throwing AIProviderError, whose code tells the kinds of failure apart.
 * `_mensagem_http` reduces a failed HTTP reply to the same message, code and retry flag that such
 * an error carries.
 */
#include "services/ai/ai_providers.h"

#include <algorithm>

#include "common/json_text.h"
#include "common/unicode.h"

namespace corvela {

// Key and model are trimmed here, so a value made only of blanks ends up empty and meets the
// missing-key or missing-model check in `analyze_text`.
AIProvider::AIProvider(std::string_view api_key_, std::string_view model_, int timeout_)
    : api_key(aparar(api_key_)), model(aparar(model_)), timeout(timeout_) {}

void AIProvider::set_cancel_event(CancelEventPtr evento) { cancel_event = std::move(evento); }

AIResponse AIProvider::analyze_text(std::string_view texto, const List& categorias, const Value& contexto) {
  // Both checks come before the prompt is built, so a missing setting costs no request. Providers
  // that return false from `requer_chave` or `requer_modelo` skip the matching one.
  if (requer_chave() && api_key.empty()) throw AIProviderError("A chave de IA está ausente.", "chave_ausente");
  if (requer_modelo() && model.empty())
    throw AIProviderError("Selecione um modelo antes de analisar.", "modelo_ausente");
  std::string prompt = construir_prompt_contextual(texto, categorias, contexto);
  AIResponse resposta = generate(prompt, ANALYSIS_SCHEMA());
  // Whatever `generate` checked, nothing outside the schema or the researcher's categories is taken as an answer.
  validar_analise(Value(resposta.parsed));
  // Runs after the schema check, which has already proved that the category fields are a text and
  // a list of texts.
  validar_categorias_da_resposta(resposta.parsed, categorias);
  // The hash is of the exact prompt handed to `generate`, and only an accepted answer receives it.
  resposta.prompt_hash = hash_prompt(prompt);
  return resposta;
}

namespace {

const char* const MENSAGEM_ESQUEMA = "A resposta não segue o esquema de análise esperado.";

bool eh_campo_da_analise(std::string_view nome) {
  for (const char* campo : CAMPOS_ANALISE)
    if (nome == campo) return true;
  return false;
}

const char* const MENSAGEM_NULO = "A resposta contém um caractere nulo.";

bool eh_texto_limpo(const Value& v) { return v.is_text() && v.as_text().find('\0') == std::string::npos; }

void exigir_texto(const Value& v) {
  if (!v.is_text()) throw AIProviderError(MENSAGEM_ESQUEMA, "esquema_invalido");
  if (!eh_texto_limpo(v)) throw AIProviderError(MENSAGEM_NULO, "esquema_invalido");
}

// The first loop finds a missing field, the second an extra one; passing both means the object has
// exactly the schema's fields, so `validar_analise` can look each up without testing for its
// presence.
bool segue_os_campos(const Value& valor) {
  if (!valor.is_object()) return false;
  const Object& o = valor.as_object();
  for (const char* campo : CAMPOS_ANALISE)
    if (!o.contains(campo)) return false;
  for (const auto& membro : o)
    if (!eh_campo_da_analise(membro.first)) return false;
  return true;
}

}  // namespace

Object validar_resposta_estruturada(std::string_view texto) {
  // Tested before parsing so that a blank answer gets its own code, `resposta_vazia`, and not
  // `json_invalido`.
  if (aparar(texto).empty()) throw AIProviderError("O provedor retornou uma resposta vazia.", "resposta_vazia");
  Value valor;
  try {
    valor = ler_json(texto);
  } catch (const ValueError&) {
    throw AIProviderError("O provedor retornou JSON inválido.", "json_invalido");
  }
  // Outside the try, so the handler above covers the parser alone and a schema failure keeps its
  // own code.
  validar_analise(valor);
  // `validar_analise` has established that this is an object, which makes the move out of the
  // local value possible.
  return std::move(valor.as_object());
}

void validar_analise(const Value& valor) {
  if (!segue_os_campos(valor)) throw AIProviderError(MENSAGEM_ESQUEMA, "esquema_invalido");
  const Value& confianca = valor["grau_confianca"];
  // The range is written as a negated conjunction because every comparison with NaN is false: NaN
  // is refused here, while `x < 0 || x > 1` would let it through. 0 and 1 themselves pass.
  if (!confianca.is_number() || !(confianca.as_number() >= 0.0 && confianca.as_number() <= 1.0))
    throw AIProviderError("O grau de confiança retornado é inválido.", "esquema_invalido");
  for (const char* lista : {"categorias_secundarias", "evidencias_textuais", "girias_expressoes_idiomaticas",
                            "possiveis_referencias_culturais"}) {
    if (!valor[lista].is_list()) throw AIProviderError(MENSAGEM_ESQUEMA, "esquema_invalido");
    for (const Value& item : valor[lista].as_list()) exigir_texto(item);
  }
  for (const char* texto :
       {"categoria_principal", "justificativa", "observacoes_interpretativas", "problemas_de_traducao"})
    exigir_texto(valor[texto]);
  // A text that is not a boolean would be stored as "true" and read as a probable irony.
  for (const char* booleano : {"ironia_provavel", "sarcasmo_provavel", "requer_validacao_humana"})
    if (!valor[booleano].is_bool()) throw AIProviderError(MENSAGEM_ESQUEMA, "esquema_invalido");
}

void validar_categorias_da_resposta(const Object& resposta, const List& categorias) {
  std::vector<std::string_view> nomes;
  for (const Value& c : categorias)
    if (c.is_object() && c["nome"].is_text()) nomes.push_back(c["nome"].as_text());
  // With no usable name there is nothing to compare against, so any category is accepted. Entries
  // that are not objects or lack a text "nome" count as absent.
  if (nomes.empty()) return;
  auto conhecida = [&](const Value& v) {
    // The match is exact, so with "Humor" defined, "humor" is refused. An empty secondary list
    // passes.
    return v.is_text() && std::find(nomes.begin(), nomes.end(), v.as_text()) != nomes.end();
  };
  bool validas = conhecida(resposta.get("categoria_principal"));
  const Value& secundarias = resposta.get("categorias_secundarias");
  if (secundarias.is_list())
    for (const Value& v : secundarias.as_list()) validas = validas && conhecida(v);
  if (!validas)
    throw AIProviderError("A categoria retornada não pertence às categorias definidas pelo pesquisador.",
                          "categoria_invalida");
}

// The order of the tests decides, since a body may fit several. A 429 whose body mentions "quota"
// stops at the rate-limit test and is retryable; a 400 with the same body reaches the quota test
// and is not. A 500 mentioning "credit" likewise becomes `cota_excedida`, not a temporary failure.
MensagemHttp _mensagem_http(long status, std::string_view payload) {
  std::string corpo = minusculas(payload);
  auto contem = [&](std::initializer_list<const char*> termos) {
    for (const char* t : termos)
      if (corpo.find(t) != std::string::npos) return true;
    return false;
  };
  if (status == 401 || status == 403 || contem({"invalid api key", "unauthorized"}))
    return {"A chave de IA é inválida ou não autorizada.", "chave_invalida", false};
  if (status == 408 || status == 429 || contem({"rate limit", "too many"}))
    return {"O limite de requisições foi atingido. Tente novamente mais tarde.", "limite_requisicoes", true};
  if (status == 402 || contem({"quota", "insufficient", "credit"}))
    return {"A cota, os créditos ou o limite do plano foram excedidos.", "cota_excedida", false};
  if (status >= 500) return {"O provedor de IA apresentou uma falha temporária.", "erro_provedor", true};
  return {"O provedor recusou a solicitação.", "erro_provedor", false};
}

}  // namespace corvela
