/*
 * Computes two chance-corrected agreement measures: Cohen's kappa, with standard error and 95%
 * interval, for exactly two coders, and Fleiss' kappa for units that share the same number of
 * codings. Both gather the usable units, number the categories they contain, and compare observed
 * agreement with the agreement expected from category proportions. Each returns early with a
 * reason when there are no usable units or when expected agreement reaches 1, which would make the
 * denominator zero.
 */
#include "services/confiabilidade/kappa.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace corvela {

namespace {

constexpr double Z_95 = 1.959963984540054;

}  // namespace

KappaCohen kappa_cohen(const Codificacoes& dados) {
  KappaCohen r;
  if (dados.codificadores.size() != 2) {
    r.kappa = Medida::indefinida("indefinido: o kappa de Cohen exige exatamente dois codificadores");
    return r;
  }
  std::map<std::string, size_t> indice;
  std::vector<std::pair<std::string, std::string>> pares;
  // Only units coded by both count. The rows must already have two slots, which is not checked
  // here.
  for (const auto& linha : dados.codigos)
    if (linha[0] && linha[1]) {
      pares.emplace_back(*linha[0], *linha[1]);
      indice.emplace(*linha[0], 0);
      indice.emplace(*linha[1], 0);
    }
  r.unidades = static_cast<int64_t>(pares.size());
  if (pares.empty()) {
    r.kappa = Medida::indefinida("indefinido: nenhuma unidade foi codificada pelos dois codificadores");
    return r;
  }
  size_t q = 0;
  // Categories are numbered once all are known; the zeros inserted above were placeholders.
  for (auto& [categoria, i] : indice) i = q++;
  std::vector<std::vector<double>> p(q, std::vector<double>(q, 0.0));
  const double n = static_cast<double>(pares.size());
  // Cells are proportions, first coder by row and second by column. Pairs AA, AA, AB, BB give po =
  // 0.75, row shares 0.75 and 0.25, column shares 0.5 and 0.5, so pe = 0.5 and kappa = 0.5.
  for (const auto& [a, b] : pares) p[indice[a]][indice[b]] += 1.0 / n;
  std::vector<double> linha(q, 0.0), coluna(q, 0.0);
  double po = 0, pe = 0;
  for (size_t i = 0; i < q; ++i) {
    po += p[i][i];
    for (size_t j = 0; j < q; ++j) {
      linha[i] += p[i][j];
      coluna[j] += p[i][j];
    }
  }
  for (size_t i = 0; i < q; ++i) pe += linha[i] * coluna[i];
  // Expected agreement is 1 when both coders used one and the same category throughout. The margin
  // absorbs rounding from adding 1/n repeatedly.
  if (pe >= 1.0 - 1e-12) {
    r.kappa = Medida::indefinida(MOTIVO_UMA_CATEGORIA);
    return r;
  }
  const double k = (po - pe) / (1 - pe);
  r.kappa = Medida::de(k);
  // Large-sample variance of kappa by Fleiss, Cohen and Everitt: a covers the diagonal, b the
  // off-diagonal cells and c is the squared term subtracted. In b the marginals are crossed on
  // purpose, the column share of i with the row share of j.
  double a = 0, b = 0;
  for (size_t i = 0; i < q; ++i) {
    double t = 1 - (linha[i] + coluna[i]) * (1 - k);
    a += p[i][i] * t * t;
    for (size_t j = 0; j < q; ++j)
      if (i != j) b += p[i][j] * (coluna[i] + linha[j]) * (coluna[i] + linha[j]);
  }
  b *= (1 - k) * (1 - k);
  const double c = (k - pe * (1 - k)) * (k - pe * (1 - k));
  // Rounding can push a variance near zero below it, and the square root would then be NaN. Under
  // perfect agreement k = 1, a = 1, b = 0 and c = 1, so the interval has zero width.
  const double variancia = std::max(0.0, (a + b - c) / (n * (1 - pe) * (1 - pe)));
  r.erro_padrao = std::sqrt(variancia);
  r.ic95 = std::make_pair(k - Z_95 * *r.erro_padrao, k + Z_95 * *r.erro_padrao);
  return r;
}

KappaFleiss kappa_fleiss(const Codificacoes& dados) {
  KappaFleiss r;
  std::map<std::string, size_t> indice;
  std::vector<std::vector<std::string>> unidades;
  size_t minimo = SIZE_MAX, maximo = 0;
  for (const auto& linha : dados.codigos) {
    std::vector<std::string> codigos;
    for (const auto& c : linha)
      if (c) codigos.push_back(*c);
    // Dropped before the minimum and maximum are updated, so a unit with a single coding does not
    // make the counts look uneven.
    if (codigos.size() < 2) continue;
    minimo = std::min(minimo, codigos.size());
    maximo = std::max(maximo, codigos.size());
    for (const auto& c : codigos) indice.emplace(c, 0);
    unidades.push_back(std::move(codigos));
  }
  r.unidades = static_cast<int64_t>(unidades.size());
  if (unidades.empty()) {
    r.kappa = Medida::indefinida("indefinido: nenhuma unidade tem duas ou mais codificações");
    return r;
  }
  // The formula uses one m for all units. Who coded each unit may differ, but one unit with 2
  // codes and another with 3 leave kappa undefined.
  if (minimo != maximo) {
    r.kappa = Medida::indefinida("indefinido: o número de codificações por unidade varia de " + std::to_string(minimo) +
                                 " a " + std::to_string(maximo));
    return r;
  }
  r.codificacoes_por_unidade = static_cast<int64_t>(maximo);
  size_t q = 0;
  for (auto& [categoria, i] : indice) i = q++;
  const double m = static_cast<double>(maximo);
  const double total = m * static_cast<double>(unidades.size());
  std::vector<double> proporcao(q, 0.0);
  double concordancia_media = 0;
  for (const auto& codigos : unidades) {
    std::vector<double> n(q, 0.0);
    for (const auto& c : codigos) n[indice[c]] += 1;
    double quadrados = 0;
    for (size_t j = 0; j < q; ++j) {
      quadrados += n[j] * n[j];
      proporcao[j] += n[j] / total;
    }
    // Share of agreeing pairs in the unit: for A, A, B the squares sum to 5, giving (5 - 3) / (3 *
    // 2) = 1/3. m is at least 2 here, so the divisor is not zero.
    concordancia_media += (quadrados - m) / (m * (m - 1));
  }
  concordancia_media /= static_cast<double>(unidades.size());
  double esperada = 0;
  // Chance agreement is the sum of squared overall proportions, pooled over coders, unlike the
  // separate marginals in Cohen's version.
  for (double pj : proporcao) esperada += pj * pj;
  if (esperada >= 1.0 - 1e-12) {
    r.kappa = Medida::indefinida(MOTIVO_UMA_CATEGORIA);
    return r;
  }
  r.kappa = Medida::de((concordancia_media - esperada) / (1 - esperada));
  return r;
}

}  // namespace corvela
