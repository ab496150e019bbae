/*
 * Measures how well the AI's categories match the researcher's over the decided texts. The texts
 * are first recast as codings by two coders, so kappa and alpha come from the same routines that
 * serve human coders. One pass then tallies matches, AI uses and researcher uses per category, and
 * these tallies give precision, recall, F1 and their macro mean. A ratio with a zero denominator
 * becomes an undefined measure with a reason, and the JSON step gathers those reasons under
 * "indefinidas".
 */
#include "services/confiabilidade/acordo_ia.h"

#include <map>

#include "services/confiabilidade/concordancia.h"

namespace corvela {

namespace {

// The AI is coder 0 and the researcher coder 1, and both slots are filled in each row, so no unit
// counts as partly coded and the shape satisfies kappa_cohen and validar_codificacoes.
Codificacoes como_codificacoes(const std::vector<TextoDecidido>& decididos) {
  Codificacoes d;
  d.codificadores = {"IA", "pesquisador"};
  for (const auto& t : decididos) {
    d.unidades.push_back(t.id_texto);
    d.codigos.push_back({t.categoria_ia, t.categoria_pesquisador});
  }
  return d;
}

Medida razao(int64_t parte, int64_t todo, const char* motivo) {
  if (todo == 0) return Medida::indefinida(motivo);
  return Medida::de(static_cast<double>(parte) / static_cast<double>(todo));
}

Value par_json(const std::optional<std::pair<double, double>>& par) {
  return par ? Value(List{par->first, par->second}) : Value(nullptr);
}

}  // namespace

AcordoIA acordo_com_ia(const std::vector<TextoDecidido>& decididos, int64_t textos, const OpcoesBootstrap& bootstrap) {
  AcordoIA a;
  a.textos = textos;
  a.decididos = static_cast<int64_t>(decididos.size());
  a.fracao_decidida = razao(a.decididos, textos, "indefinida: o resultado de IA não tem textos");
  Codificacoes dados = como_codificacoes(decididos);
  a.kappa = kappa_cohen(dados);
  a.alfa = alfa_krippendorff(dados, NivelMedida::nominal, bootstrap);
  // Keyed by category: matches, texts the researcher put there, and texts the AI put there. If the
  // AI says A, A, B and the researcher A, B, B, category A has 1 match, 1 reference and 2
  // predicted: precision 0.5, recall 1, F1 2/3.
  std::map<std::string, int64_t> acertos, referencia, previstos;
  int64_t iguais = 0;
  for (const auto& t : decididos) {
    ++referencia[t.categoria_pesquisador];
    ++previstos[t.categoria_ia];
    if (t.categoria_ia == t.categoria_pesquisador) {
      ++acertos[t.categoria_ia];
      ++iguais;
    }
  }
  a.concordancia = razao(iguais, a.decididos, "indefinida: nenhum texto tem decisão humana");
  double soma_f1 = 0;
  for (const auto& c : categorias_usadas(dados)) {
    // Positional initialisation follows the field order of the struct. The map lookups yield 0 for
    // a category that one side did not use.
    DesempenhoCategoria d{c, {}, {}, {}, referencia[c], previstos[c]};
    const int64_t vp = acertos[c];
    d.precisao = razao(vp, d.previstos, "indefinida: a IA não sugeriu esta categoria");
    d.revocacao = razao(vp, d.referencia, "indefinida: o pesquisador não usou esta categoria");
    // 2 VP / (2 VP + FP + FN): defined whenever either side used the category.
    d.f1 = razao(2 * vp, d.previstos + d.referencia, "indefinida");
    // The dereference holds because a listed category was used by at least one side, so the F1
    // denominator is at least 1. A category used by one side alone scores 0 and still pulls the
    // macro mean down.
    soma_f1 += *d.f1.valor;
    a.por_categoria.push_back(std::move(d));
  }
  a.macro_f1 = a.por_categoria.empty() ? Medida::indefinida("indefinida: nenhum texto tem decisão humana")
                                       : Medida::de(soma_f1 / static_cast<double>(a.por_categoria.size()));
  return a;
}

Object acordo_em_json(const AcordoIA& a) {
  Object indefinidas;
  // Besides converting the measure, this records its reason in indefinidas, which is why that
  // object joins the document only after the last measure.
  auto medida = [&](const std::string& nome, const Medida& m) {
    if (!m.definida()) indefinidas.set(nome, m.motivo);
    return valor_json(m);
  };
  Object doc{{"textos", a.textos}, {"decididos", a.decididos}};
  doc.set("fracao_decidida", medida("fracao_decidida", a.fracao_decidida));
  doc.set("concordancia_percentual", medida("concordancia_percentual", a.concordancia));
  doc.set("kappa_cohen", medida("kappa_cohen", a.kappa.kappa));
  doc.set("kappa_cohen_ic95", par_json(a.kappa.ic95));
  doc.set("alfa_krippendorff", medida("alfa_krippendorff", a.alfa.alfa));
  doc.set("alfa_ic95", par_json(a.alfa.ic95));
  doc.set("bootstrap", Object{{"reamostragens", a.alfa.bootstrap.reamostragens},
                              {"semente", static_cast<int64_t>(a.alfa.bootstrap.semente)}});
  doc.set("nivel", "nominal");
  Object categorias;
  // Reasons carry the measure and the category in their key, so those of different categories do
  // not overwrite each other. F1 skips this step, being defined for each listed category.
  for (const auto& d : a.por_categoria)
    categorias.set(d.categoria, Object{{"precisao", medida("precisao:" + d.categoria, d.precisao)},
                                       {"revocacao", medida("revocacao:" + d.categoria, d.revocacao)},
                                       {"f1", valor_json(d.f1)},
                                       {"referencia", d.referencia},
                                       {"sugeridos_ia", d.previstos}});
  doc.set("por_categoria", categorias);
  doc.set("macro_f1", medida("macro_f1", a.macro_f1));
  doc.set("indefinidas", indefinidas);
  return doc;
}

}  // namespace corvela
