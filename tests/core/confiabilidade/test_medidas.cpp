/*
 * Exercises the inter-coder reliability measures (Krippendorff's alpha, Cohen's and Fleiss' kappa,
 * raw agreement, confusion matrix) against published examples and tables worked out by hand.
 * Codings are written as rows of strings, which dados_de turns into a Codificacoes;
 * dados_de_tabela expands a table of counts into such rows and hands them on to it. Results come
 * back as Medida values, read through valor when a number is expected and through definida() and
 * motivo when the measure has no meaning. The tests share no mutable state and can run in whatever
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/errors.h"
#include "services/confiabilidade/alfa_krippendorff.h"
#include "services/confiabilidade/concordancia.h"
#include "services/confiabilidade/confiabilidade.h"
#include "services/confiabilidade/kappa.h"

namespace corvela {
namespace {

// Rows are units; "." is a missing coding.
Codificacoes dados_de(const std::vector<std::vector<std::string>>& linhas) {
  // The first row sets the number of coders, so the rows should all have the same width; nothing
  // here checks it. at(0) throws when there are no rows.
  Codificacoes d;
  for (size_t c = 0; c < linhas.at(0).size(); ++c) d.codificadores.push_back("c" + std::to_string(c + 1));
  for (size_t u = 0; u < linhas.size(); ++u) {
    d.unidades.push_back("u" + std::to_string(u + 1));
    std::vector<std::optional<std::string>> codigos;
    // The explicit optional gives both arms of the conditional a common type; nullopt and a plain
    // string have none. Because "." means missing, it cannot serve as a category in these tests.
    for (const auto& x : linhas[u]) codigos.push_back(x == "." ? std::nullopt : std::optional<std::string>(x));
    d.codigos.push_back(std::move(codigos));
  }
  return d;
}

// Units from a table of counts: `tabela[i][j]` units coded (categoria i, categoria j).
Codificacoes dados_de_tabela(const std::vector<std::vector<int>>& tabela) {
  // Rows of the table belong to coder c1 and columns to c2. {{20, 5}, {10, 15}} becomes 20 units
  // k0/k0, 5 k0/k1, 10 k1/k0 and 15 k1/k1, 50 in all. A table of zeros would leave no rows and
  // make dados_de throw.
  std::vector<std::vector<std::string>> linhas;
  for (size_t i = 0; i < tabela.size(); ++i)
    for (size_t j = 0; j < tabela[i].size(); ++j)
      for (int k = 0; k < tabela[i][j]; ++k) linhas.push_back({"k" + std::to_string(i), "k" + std::to_string(j)});
  return dados_de(linhas);
}

// Uses EXPECT because ASSERT cannot return from a non-void function. An undefined measure is
// reported with its reason and read as NAN, which then fails the caller's numeric comparison too
// instead of throwing on an empty optional.
double valor(const Medida& m) {
  EXPECT_TRUE(m.definida()) << m.motivo;
  return m.valor.value_or(NAN);
}

// Krippendorff (2011), "Computing Krippendorff's alpha-reliability": four
// observers, twelve units, unit 1 and 12 with missing codings (unit 12 holds a
// single value and so is not pairable).
Codificacoes krippendorff_2011() {
  // Units 10 and 11 lack codings as well, so the pairable values are 3 + 8·4 + 3 + 2 = 40.
  return dados_de({{"1", "1", ".", "1"},
                   {"2", "2", "3", "2"},
                   {"3", "3", "3", "3"},
                   {"3", "3", "3", "3"},
                   {"2", "2", "2", "2"},
                   {"1", "2", "3", "4"},
                   {"4", "4", "4", "4"},
                   {"1", "1", "2", "1"},
                   {"2", "2", "2", "2"},
                   {".", "5", "5", "5"},
                   {".", ".", "1", "1"},
                   {".", "3", ".", "."}});
}

TEST(AlfaKrippendorff, ValoresPublicadosDoExemploDeKrippendorff2011EmCadaNivel) {
  const Codificacoes d = krippendorff_2011();
  struct Caso {
    NivelMedida nivel;
    double alfa;
  };
  for (const Caso& caso : {Caso{NivelMedida::nominal, 0.743}, Caso{NivelMedida::ordinal, 0.815},
                           Caso{NivelMedida::intervalo, 0.849}, Caso{NivelMedida::razao, 0.797}}) {
    // {0, 1} asks for no bootstrap resamples (the second number is the seed): only the point value
    // is compared. The 5e-4 tolerance matches figures published to three decimals.
    AlfaKrippendorff a = alfa_krippendorff(d, caso.nivel, {0, 1});
    EXPECT_NEAR(valor(a.alfa), caso.alfa, 5e-4) << nome_do_nivel(caso.nivel);
    // 11 pairable units holding 40 values: the 12th unit's lone value is left out.
    EXPECT_EQ(a.valores_pareaveis, 40);
  }
}

TEST(AlfaKrippendorff, ExemploDaWikipediaComTresCodificadoresEQuinzeUnidades) {
  // Wikipedia, "Krippendorff's alpha" (as of 2023): alpha nominal = 0.691.
  Codificacoes d = dados_de({{".", "1", "."},
                             {".", ".", "."},
                             {".", "2", "2"},
                             {".", "1", "1"},
                             {".", "3", "3"},
                             {"3", "3", "4"},
                             {"4", "4", "4"},
                             {"1", "3", "."},
                             {"2", ".", "2"},
                             {"1", ".", "1"},
                             {"1", ".", "1"},
                             {"3", ".", "3"},
                             {"3", ".", "3"},
                             {".", ".", "."},
                             {"3", ".", "4"}});
  // Units 2 and 14 hold no coding and unit 1 only one, so the figure also depends on skipping
  // them: 12 units with 26 values remain.
  EXPECT_NEAR(valor(alfa_krippendorff(d, NivelMedida::nominal, {0, 1}).alfa), 0.691, 5e-4);
}

TEST(AlfaKrippendorff, CodigosNumericosIguaisComGrafiasDiferentesSaoUmValor) {
  // "1" and "1.0" are one interval value: perfect agreement, not a disagreement.
  Codificacoes d = dados_de({{"1", "1.0"}, {"2", "2"}, {"3", "3,0"}});
  // "3,0" checks the decimal comma as well. Compared as text, units 1 and 3 would count as
  // disagreements and alpha would fall below 1.
  EXPECT_DOUBLE_EQ(valor(alfa_krippendorff(d, NivelMedida::intervalo, {0, 1}).alfa), 1.0);
}

TEST(AlfaKrippendorff, BootstrapSemeadoReproduzOIntervaloEContemOAlfa) {
  const Codificacoes d = krippendorff_2011();
  AlfaKrippendorff a = alfa_krippendorff(d, NivelMedida::nominal, {1000, 7});
  AlfaKrippendorff b = alfa_krippendorff(d, NivelMedida::nominal, {1000, 7});
  AlfaKrippendorff outra = alfa_krippendorff(d, NivelMedida::nominal, {1000, 8});
  ASSERT_TRUE(a.ic95 && b.ic95 && outra.ic95);
  // Exact equality is intended: the same seed must draw the same resamples, while seed 8 must move
  // the interval.
  EXPECT_EQ(*a.ic95, *b.ic95);
  EXPECT_NE(*a.ic95, *outra.ic95);
  EXPECT_EQ(a.bootstrap.semente, 7u);
  EXPECT_LT(a.ic95->first, *a.alfa.valor);
  EXPECT_GT(a.ic95->second, *a.alfa.valor - 0.05);
  EXPECT_LE(a.ic95->second, 1.0);
  // A resample can leave alpha undefined, for instance when it draws a single category, so the
  // count may fall short of the 1000 requested.
  EXPECT_GT(a.reamostragens_definidas, 900);
}

TEST(MedidasIndefinidas, UmaSoCategoriaOuPoucosValoresDaoMotivoNuncaZeroOuUm) {
  struct Caso {
    const char* nome;
    Codificacoes dados;
  };
  // In the first case there is no variation, so expected disagreement is zero and alpha would be
  // 0/0. In the second each unit has one coding, so there is no pair to compare.
  for (const Caso& caso : {Caso{"uma só categoria", dados_de({{"a", "a"}, {"a", "a"}, {"a", "."}})},
                           Caso{"nenhuma unidade pareável", dados_de({{"a", "."}, {".", "b"}})}}) {
    ResultadoConfiabilidade r = avaliar_confiabilidade(caso.dados, NivelMedida::nominal, {100, 1});
    EXPECT_FALSE(r.alfa.alfa.definida()) << caso.nome;
    EXPECT_FALSE(r.alfa.ic95) << caso.nome;
    // Both cases have two coders, so kappa_cohen itself must be present even though the kappa
    // inside it is undefined.
    EXPECT_FALSE(r.kappa_cohen->kappa.definida()) << caso.nome;
    EXPECT_FALSE(r.kappa_cohen->erro_padrao) << caso.nome;
    EXPECT_FALSE(r.kappa_fleiss.kappa.definida()) << caso.nome;
    EXPECT_FALSE(r.alfa.alfa.motivo.empty()) << caso.nome;
    // In the JSON an undefined measure stays as a null, and its key also appears under
    // "indefinidas".
    Object doc = resultado_em_json(r, caso.dados);
    EXPECT_TRUE(doc.get("alfa_krippendorff").is_null()) << caso.nome;
    EXPECT_TRUE(doc.get("kappa_cohen").is_null()) << caso.nome;
    EXPECT_TRUE(doc.get("indefinidas").as_object().contains("alfa_krippendorff")) << caso.nome;
  }
  // With one category the raw agreement is still defined: the coders agree.
  ResultadoConfiabilidade uma = avaliar_confiabilidade(dados_de({{"a", "a"}, {"a", "a"}}), NivelMedida::nominal);
  EXPECT_EQ(uma.alfa.alfa.motivo, MOTIVO_UMA_CATEGORIA);
  EXPECT_DOUBLE_EQ(valor(uma.concordancia_percentual), 1.0);
  ResultadoConfiabilidade nenhuma = avaliar_confiabilidade(dados_de({{"a", "."}}), NivelMedida::nominal);
  EXPECT_EQ(nenhuma.alfa.alfa.motivo, MOTIVO_POUCOS_VALORES);
  EXPECT_FALSE(nenhuma.concordancia_percentual.definida());
}

TEST(Codificacoes, DadosRecusados) {
  // A single coder gives nothing to compare, so the data are refused with an exception rather than
  // returned as an undefined measure.
  Codificacoes um = dados_de({{"a"}, {"b"}});
  EXPECT_THROW(avaliar_confiabilidade(um, NivelMedida::nominal), ValueError);
  Codificacoes texto = dados_de({{"1", "alto"}});
  EXPECT_THROW(avaliar_confiabilidade(texto, NivelMedida::ordinal), ValueError);
  EXPECT_NO_THROW(avaliar_confiabilidade(texto, NivelMedida::nominal));
  // The ratio distance divides by the sum of the two values, and here -2 and 2 add up to zero. The
  // interval distance uses only their difference, so negatives are accepted there.
  Codificacoes negativo = dados_de({{"1", "-2"}, {"2", "2"}});
  EXPECT_THROW(avaliar_confiabilidade(negativo, NivelMedida::razao), ValueError);
  EXPECT_NO_THROW(avaliar_confiabilidade(negativo, NivelMedida::intervalo));
  EXPECT_THROW(nivel_por_nome("razão"), ValueError);
}

TEST(KappaCohen, TabelaDoisPorDoisCalculadaAMao) {
  // 50 units: 20 yes/yes, 5 yes/no, 10 no/yes, 15 no/no.
  // p_o = 35/50 = 0.70; marginals 0.5/0.5 and 0.6/0.4, p_e = 0.30 + 0.20 = 0.50;
  // kappa = (0.70 - 0.50) / 0.50 = 0.40.
  // Standard error (Fleiss, Cohen & Everitt 1969), with 1 - kappa = 0.6:
  //   A = 0.4 (1 - 1.1 * 0.6)^2 + 0.3 (1 - 0.9 * 0.6)^2 = 0.04624 + 0.06348 = 0.10972
  //   B = 0.36 [0.1 (0.6 + 0.5)^2 + 0.2 (0.4 + 0.5)^2] = 0.36 * 0.283 = 0.10188
  //   C = (0.4 - 0.5 * 0.6)^2 = 0.01
  //   var = (0.10972 + 0.10188 - 0.01) / (50 * 0.25) = 0.016128, SE = 0.126997
  KappaCohen k = kappa_cohen(dados_de_tabela({{20, 5}, {10, 15}}));
  EXPECT_NEAR(valor(k.kappa), 0.40, 1e-12);
  ASSERT_TRUE(k.erro_padrao);
  EXPECT_NEAR(*k.erro_padrao, std::sqrt(0.016128), 1e-9);
  // 1.959964 is the 97.5% normal quantile rounded to six decimals, hence the looser tolerance. The
  // lower end is about 0.40 - 0.2489 = 0.1511.
  EXPECT_NEAR(k.ic95->first, 0.40 - 1.959964 * std::sqrt(0.016128), 1e-6);
  EXPECT_EQ(k.unidades, 50);
}

TEST(KappaCohen, TabelaTresPorTresCalculadaAMaoIgnoraUnidadesComUmaSoCodificacao) {
  // 100 units (Fleiss 1981's diagnoses, as proportions x 100):
  //   75  1  4 | 80       p_o = 0.75 + 0.04 + 0.10 = 0.89
  //    5  4  1 | 10       p_e = 0.80*0.80 + 0.10*0.05 + 0.10*0.15 = 0.66
  //    0  0 10 | 10       kappa = 0.23 / 0.34 = 0.676471
  //   80  5 15
  Codificacoes d = dados_de_tabela({{75, 1, 4}, {5, 4, 1}, {0, 0, 10}});
  // unidades and codigos are parallel lists, so both must grow together. This 101st unit has one
  // coding; counting its k0 in the first coder's marginal would shift p_e and kappa.
  d.unidades.push_back("só um");
  d.codigos.push_back({std::string("k0"), std::nullopt});
  KappaCohen k = kappa_cohen(d);
  EXPECT_NEAR(valor(k.kappa), 0.23 / 0.34, 1e-12);
  EXPECT_EQ(k.unidades, 100);
  EXPECT_GT(*k.erro_padrao, 0.0);
  auto m = matriz_confusao(d);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->categorias, (std::vector<std::string>{"k0", "k1", "k2"}));
  // The first index is the first coder's category. These two cells would read 1 and 0 if the
  // matrix were transposed.
  EXPECT_EQ(m->contagens[1][0], 5);
  EXPECT_EQ(m->contagens[0][2], 4);
}

TEST(KappaFleiss, ExemploDaWikipediaDezUnidadesQuatorzeCodificadores) {
  // Wikipedia, "Fleiss' kappa" (as of 2023): kappa = 0.210.
  const std::vector<std::vector<int>> contagens = {{0, 0, 0, 0, 14}, {0, 2, 6, 4, 2}, {0, 0, 3, 5, 6}, {0, 3, 9, 2, 0},
                                                   {2, 2, 8, 1, 1},  {7, 7, 0, 0, 0}, {3, 2, 6, 3, 0}, {2, 5, 3, 2, 2},
                                                   {6, 5, 2, 1, 0},  {0, 2, 2, 3, 7}};
  // Each row of counts becomes 14 codings: the second gives two "2", six "3", four "4" and two
  // "5". Which coder gets which code is arbitrary, since Fleiss' kappa depends only on the counts
  // per unit.
  std::vector<std::vector<std::string>> linhas;
  for (const auto& linha : contagens) {
    std::vector<std::string> codigos;
    for (size_t j = 0; j < linha.size(); ++j)
      for (int k = 0; k < linha[j]; ++k) codigos.push_back(std::to_string(j + 1));
    linhas.push_back(codigos);
  }
  KappaFleiss f = kappa_fleiss(dados_de(linhas));
  EXPECT_NEAR(valor(f.kappa), 0.210, 5e-4);
  EXPECT_EQ(f.codificacoes_por_unidade, 14);
}

TEST(KappaFleiss, NumeroVariavelDeCodificacoesPorUnidadeEIndefinido) {
  KappaFleiss f = kappa_fleiss(krippendorff_2011());
  EXPECT_FALSE(f.kappa.definida());
  // Units 1 and 10 have three codings, unit 11 two and the others four. Unit 12's single coding is
  // left out before the range is taken, or the message would say 1 to 4.
  EXPECT_NE(f.kappa.motivo.find("varia de 2 a 4"), std::string::npos) << f.kappa.motivo;
}

TEST(Concordancia, PercentualPorCategoriaEDiscordancias) {
  // Unit 1: 3 coders agree (3 of 3 pairs); unit 2: a, a, b (1 of 3 pairs);
  // unit 3: only one coding, left out. Mean = (1 + 1/3) / 2 = 2/3.
  Codificacoes d = dados_de({{"a", "a", "a"}, {"a", "a", "b"}, {"b", ".", "."}});
  EXPECT_NEAR(valor(concordancia_percentual(d)), 2.0 / 3.0, 1e-12);
  // a: sum n(n-1) = 6 + 2 = 8 over sum n(m-1) = 6 + 4 = 10; b: 0 over 2.
  auto por = concordancia_por_categoria(d);
  ASSERT_EQ(por.size(), 2u);
  EXPECT_NEAR(valor(por[0].concordancia), 0.8, 1e-12);
  EXPECT_NEAR(valor(por[1].concordancia), 0.0, 1e-12);
  // "b" was written twice, but the one in unit 3 has no partner and is not counted.
  EXPECT_EQ(por[1].codificacoes, 1);
  // A category seen only in a unit with one coding has no agreement to speak of.
  auto so_sozinha = concordancia_por_categoria(dados_de({{"a", "a"}, {"c", "."}}));
  // "c" is still listed, in second place, but its denominator n(m-1) is 1·0 = 0.
  EXPECT_FALSE(so_sozinha[1].concordancia.definida());
  auto lista = discordancias(d);
  // Only u2 has differing codes: u1 is unanimous and u3 has a single coding.
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].unidade, "u2");
  EXPECT_EQ(lista[0].codigos[2], std::optional<std::string>("b"));
  // With three coders there is no single two-way table, so no matrix is returned.
  EXPECT_FALSE(matriz_confusao(d));
}

TEST(Interpretacao, LimiaresDeKrippendorff) {
  const std::string confiavel = "α ≥ 0,800: a codificação é confiável.";
  const std::string provisoria = "0,667 ≤ α < 0,800: a codificação só sustenta conclusões provisórias.";
  const std::string nao = "α < 0,667: a codificação não é confiável.";
  // Each threshold belongs to the band above it. 0.7999 and 0.6669 would round to 0.800 and 0.667
  // at three decimals, so the band must be chosen from the unrounded value.
  EXPECT_EQ(interpretacao_do_alfa(Medida::de(0.800)), confiavel);
  EXPECT_EQ(interpretacao_do_alfa(Medida::de(0.7999)), provisoria);
  EXPECT_EQ(interpretacao_do_alfa(Medida::de(0.667)), provisoria);
  EXPECT_EQ(interpretacao_do_alfa(Medida::de(0.6669)), nao);
  EXPECT_NE(interpretacao_do_alfa(Medida::indefinida(MOTIVO_UMA_CATEGORIA)).find(MOTIVO_UMA_CATEGORIA),
            std::string::npos);
}

}  // namespace
}  // namespace corvela
