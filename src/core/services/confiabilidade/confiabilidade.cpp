/*
 * Runs the reliability measures over one set of codings and turns the result into a JSON document.
 * Alpha comes first because it validates the data, and the other measures index rows on the
 * strength of that check. In the document, a measure that could not be computed leaves its reason
 * in a separate object, while parts that apply only to two coders are null or left out for other
 * numbers.
 */
#include "services/confiabilidade/confiabilidade.h"

namespace corvela {

namespace {

Value par_json(const std::optional<std::pair<double, double>>& par) {
  if (!par) return Value(nullptr);
  return Value(List{par->first, par->second});
}

// Position links a code to its coder, so nomes needs at least as many entries as codigos. A
// missing code is written as null, not dropped.
Value codigos_json(const std::vector<std::optional<std::string>>& codigos, const std::vector<std::string>& nomes) {
  Object o;
  for (size_t c = 0; c < codigos.size(); ++c) o.set(nomes[c], codigos[c] ? Value(*codigos[c]) : Value(nullptr));
  return Value(o);
}

Value confusao_json(const MatrizConfusao& m) {
  List linhas;
  for (const auto& linha : m.contagens) {
    List l;
    for (int64_t n : linha) l.emplace_back(n);
    linhas.emplace_back(l);
  }
  List categorias(m.categorias.begin(), m.categorias.end());
  return Value(Object{{"categorias", categorias}, {"contagens", linhas}});
}

}  // namespace

ResultadoConfiabilidade avaliar_confiabilidade(const Codificacoes& dados, NivelMedida nivel,
                                               const OpcoesBootstrap& bootstrap) {
  ResultadoConfiabilidade r;
  // Keep this call ahead of the rest: on malformed data it throws before kappa_cohen and
  // matriz_confusao read linha[0] and linha[1], or discordancias reads unidades[u].
  r.alfa = alfa_krippendorff(dados, nivel, bootstrap);  // validates the data first
  r.unidades = static_cast<int64_t>(dados.unidades.size());
  r.codificadores = static_cast<int64_t>(dados.codificadores.size());
  r.nivel = nivel;
  r.concordancia_percentual = concordancia_percentual(dados);
  // Left empty for any other number of coders, which lets the JSON tell "does not apply" from
  // "undefined".
  if (dados.codificadores.size() == 2) r.kappa_cohen = kappa_cohen(dados);
  r.kappa_fleiss = kappa_fleiss(dados);
  r.por_categoria = concordancia_por_categoria(dados);
  r.confusao = matriz_confusao(dados);
  r.discordancias = discordancias(dados);
  return r;
}

// dados must be the same data r was computed from, since its coder names label the codes of each
// disputed unit.
Object resultado_em_json(const ResultadoConfiabilidade& r, const Codificacoes& dados) {
  Object indefinidas;
  // Converts a measure and, when it is undefined, notes its reason under the same name;
  // indefinidas is therefore attached at the end.
  auto medida = [&](const char* nome, const Medida& m) {
    if (!m.definida()) indefinidas.set(nome, m.motivo);
    return valor_json(m);
  };
  Object doc{{"unidades", r.unidades}, {"codificadores", r.codificadores}};
  doc.set("concordancia_percentual", medida("concordancia_percentual", r.concordancia_percentual));
  // With other than two coders this is null with no entry in indefinidas; with two coders and an
  // undefined kappa, the reason is recorded.
  doc.set("kappa_cohen", r.kappa_cohen ? medida("kappa_cohen", r.kappa_cohen->kappa) : Value(nullptr));
  if (r.kappa_cohen) {
    // The standard error is absent whenever kappa itself is undefined.
    doc.set("kappa_cohen_erro_padrao", r.kappa_cohen->erro_padrao ? Value(*r.kappa_cohen->erro_padrao) : Value());
    doc.set("kappa_cohen_ic95", par_json(r.kappa_cohen->ic95));
  }
  doc.set("kappa_fleiss", medida("kappa_fleiss", r.kappa_fleiss.kappa));
  doc.set("alfa_krippendorff", medida("alfa_krippendorff", r.alfa.alfa));
  doc.set("alfa_ic95", par_json(r.alfa.ic95));
  doc.set("alfa_valores_pareaveis", r.alfa.valores_pareaveis);
  // Requested and defined resamples are both written, so a reader can see how many alphas the
  // interval rests on.
  doc.set("bootstrap", Object{{"reamostragens", r.alfa.bootstrap.reamostragens},
                              {"semente", static_cast<int64_t>(r.alfa.bootstrap.semente)},
                              {"reamostragens_definidas", r.alfa.reamostragens_definidas}});
  doc.set("nivel", nome_do_nivel(r.nivel));
  doc.set("interpretacao_alfa", interpretacao_do_alfa(r.alfa.alfa));
  Object categorias;
  for (const auto& c : r.por_categoria)
    categorias.set(c.categoria, Object{{"concordancia", valor_json(c.concordancia)}, {"codificacoes", c.codificacoes}});
  doc.set("por_categoria", categorias);
  if (r.confusao) doc.set("matriz_confusao", confusao_json(*r.confusao));
  List lista;
  for (const auto& d : r.discordancias)
    lista.emplace_back(Object{{"unidade", d.unidade}, {"codigos", codigos_json(d.codigos, dados.codificadores)}});
  doc.set("discordancias", lista);
  doc.set("indefinidas", indefinidas);
  return doc;
}

// The undefined case goes first because the later tests dereference the value. Thresholds are
// tried from the top on the unrounded value: exactly 0.8 is reliable, while 0.7996 falls to the
// provisional band.
std::string interpretacao_do_alfa(const Medida& alfa) {
  if (!alfa.definida()) return "O alfa de Krippendorff não pôde ser calculado (" + alfa.motivo + ").";
  if (*alfa.valor >= 0.800) return "α ≥ 0,800: a codificação é confiável.";
  if (*alfa.valor >= 0.667) return "0,667 ≤ α < 0,800: a codificação só sustenta conclusões provisórias.";
  return "α < 0,667: a codificação não é confiável.";
}

}  // namespace corvela
