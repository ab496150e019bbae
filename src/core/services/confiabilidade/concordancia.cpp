/*
 * Derives raw agreement figures from the codings: a mean over units, a figure per category, a
 * two-coder matrix and a list of disputed units. Apart from the matrix, these measures drop
 * missing codes first and skip units left with fewer than two. Codes are compared as text, so "1"
 * and "1.0" differ here even though the numeric levels of alpha treat them as equal.
 */
#include "services/confiabilidade/concordancia.h"

#include <algorithm>
#include <map>
#include <set>

namespace corvela {

namespace {

std::vector<std::string> codigos_da_unidade(const std::vector<std::optional<std::string>>& linha) {
  std::vector<std::string> out;
  for (const auto& c : linha)
    if (c) out.push_back(*c);
  return out;
}

// Ordering for sort: numbers precede texts, and equal numbers such as "1" and "1.0" fall back to
// text order so that the result is fixed. "b", "10", "a", "2" sort as "2", "10", "a", "b".
bool antes(const std::string& a, const std::string& b) {
  auto na = codigo_numerico(a), nb = codigo_numerico(b);
  if (na && nb) return *na != *nb ? *na < *nb : a < b;
  if (na || nb) return na.has_value();
  return a < b;
}

}  // namespace

std::vector<std::string> categorias_usadas(const Codificacoes& dados) {
  std::set<std::string> todas;
  for (const auto& linha : dados.codigos)
    for (const auto& c : linha)
      if (c) todas.insert(*c);
  std::vector<std::string> out(todas.begin(), todas.end());
  std::sort(out.begin(), out.end(), antes);
  return out;
}

Medida concordancia_percentual(const Codificacoes& dados) {
  double soma = 0;
  int64_t unidades = 0;
  for (const auto& linha : dados.codigos) {
    auto codigos = codigos_da_unidade(linha);
    if (codigos.size() < 2) continue;
    // Codes A, A, B form 3 pairs, of which 1 agrees, so the unit contributes 1/3. Each unit then
    // weighs the same in the mean, however many coders it had.
    int64_t pares = 0, iguais = 0;
    for (size_t i = 0; i < codigos.size(); ++i)
      for (size_t j = i + 1; j < codigos.size(); ++j) {
        ++pares;
        iguais += codigos[i] == codigos[j];
      }
    soma += static_cast<double>(iguais) / static_cast<double>(pares);
    ++unidades;
  }
  if (unidades == 0) return Medida::indefinida("indefinida: nenhuma unidade foi codificada por dois ou mais");
  return Medida::de(soma / static_cast<double>(unidades));
}

std::vector<ConcordanciaCategoria> concordancia_por_categoria(const Codificacoes& dados) {
  // For category c: sum over units of n_c (n_c - 1) over the sum of n_c (m - 1).
  std::map<std::string, std::pair<double, double>> somas;
  std::map<std::string, int64_t> contagem;
  for (const auto& linha : dados.codigos) {
    auto codigos = codigos_da_unidade(linha);
    if (codigos.size() < 2) continue;
    std::map<std::string, int64_t> n;
    for (const auto& c : codigos) ++n[c];
    const auto m = static_cast<double>(codigos.size());
    for (const auto& [c, k] : n) {
      // For a unit coded A, A, B, category A adds 2 to the numerator and 4 to the denominator,
      // while B adds 0 and 2. The denominator stays positive because k is at least 1 and m at
      // least 2.
      somas[c].first += static_cast<double>(k * (k - 1));
      somas[c].second += static_cast<double>(k) * (m - 1);
      contagem[c] += k;
    }
  }
  std::vector<ConcordanciaCategoria> out;
  for (const auto& c : categorias_usadas(dados)) {
    auto it = somas.find(c);
    // categorias_usadas also lists codes from units with a single coding, which the loop above
    // skipped, so a category may have no sums to divide.
    if (it == somas.end()) {
      out.push_back({c, Medida::indefinida("indefinida: a categoria só aparece em unidades com uma codificação"), 0});
      continue;
    }
    out.push_back({c, Medida::de(it->second.first / it->second.second), contagem[c]});
  }
  return out;
}

std::optional<MatrizConfusao> matriz_confusao(const Codificacoes& dados) {
  if (dados.codificadores.size() != 2) return std::nullopt;
  MatrizConfusao m;
  m.categorias = categorias_usadas(dados);
  std::map<std::string, size_t> indice;
  for (size_t i = 0; i < m.categorias.size(); ++i) indice[m.categorias[i]] = i;
  m.contagens.assign(m.categorias.size(), std::vector<int64_t>(m.categorias.size(), 0));
  // Rows follow the first coder and columns the second. Reading both slots relies on each row
  // having one slot per coder. A category found only in half-coded units keeps a row and column of
  // zeros.
  for (const auto& linha : dados.codigos)
    if (linha[0] && linha[1]) ++m.contagens[indice[*linha[0]]][indice[*linha[1]]];
  return m;
}

std::vector<Discordancia> discordancias(const Codificacoes& dados) {
  std::vector<Discordancia> out;
  for (size_t u = 0; u < dados.codigos.size(); ++u) {
    auto codigos = codigos_da_unidade(dados.codigos[u]);
    if (codigos.size() < 2) continue;
    // Missing codes have already been removed, so a gap alone does not make a unit disputed.
    if (std::all_of(codigos.begin(), codigos.end(), [&](const std::string& c) { return c == codigos[0]; })) continue;
    // Stores the full row, gaps included, so that positions still match the coders.
    out.push_back({u, dados.unidades[u], dados.codigos[u]});
  }
  return out;
}

}  // namespace corvela
