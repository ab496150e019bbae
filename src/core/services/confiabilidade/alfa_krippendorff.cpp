/*
 * Computes alpha as one minus the ratio of observed to expected disagreement, plus a percentile
 * bootstrap interval. Codes become integer indices, units with fewer than two codes are dropped,
 * and the others shrink to counts per value. One weighted routine serves both the data as coded
 * (all weights 1) and each resample, where a unit's weight is the number of times it was drawn.
 * Validation has to run first, because the numeric levels dereference parsed codes without
 * checking them again.
 */
#include "services/confiabilidade/alfa_krippendorff.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "services/confiabilidade/sorteio.h"

namespace corvela {

namespace {

// One pairable unit: each distinct value it was coded with, and how often.
struct UnidadePareavel {
  // Pairs of value index and count, ascending by index with no index repeated.
  std::vector<std::pair<int, int>> valores;
  // Sum of the counts above. It is at least 2 in a kept unit, so the division by m - 1 is sound.
  int m = 0;
};

struct DadosAlfa {
  // May hold values seen only in dropped units; their frequency is then 0.
  std::vector<double> valores;  // each distinct value; ascending for numeric levels
  std::vector<UnidadePareavel> unidades;
};

// Gives each present code the index of its value and fills valores so that valores[i] belongs to
// index i. Missing codes are left out, so a row may be shorter than the number of coders.
std::vector<std::vector<int>> indices_dos_codigos(const Codificacoes& dados, NivelMedida nivel,
                                                  std::vector<double>& valores) {
  std::vector<std::vector<int>> por_unidade(dados.codigos.size());
  if (nivel == NivelMedida::nominal) {
    std::unordered_map<std::string, int> indice;
    for (size_t u = 0; u < dados.codigos.size(); ++u)
      for (const auto& codigo : dados.codigos[u])
        if (codigo) {
          // The size is read before the insertion, so a new code takes the next free index: "B",
          // "A", "B" become 0, 1, 0.
          auto [it, novo] = indice.emplace(*codigo, static_cast<int>(indice.size()));
          // At the nominal level the stored number is just the index; only the length of valores
          // matters, since the nominal metric does not read the values.
          if (novo) valores.push_back(static_cast<double>(it->second));
          por_unidade[u].push_back(it->second);
        }
    return por_unidade;
  }
  // Numeric codes are keyed by their number, so "1" and "1.0" are one value,
  // and indexed in ascending order, which the ordinal metric ranks by.
  std::map<double, int> indice;
  for (const auto& linha : dados.codigos)
    for (const auto& codigo : linha)
      if (codigo) indice.emplace(*codigo_numerico(*codigo), 0);
  // Numbering waits until the map holds all numbers, because a later code may sort before an
  // earlier one: "10", "2", "2,0" give 2 index 0 and 10 index 1.
  for (auto& [numero, i] : indice) {
    i = static_cast<int>(valores.size());
    valores.push_back(numero);
  }
  for (size_t u = 0; u < dados.codigos.size(); ++u)
    for (const auto& codigo : dados.codigos[u])
      if (codigo) por_unidade[u].push_back(indice.at(*codigo_numerico(*codigo)));
  return por_unidade;
}

DadosAlfa dados_pareaveis(const Codificacoes& dados, NivelMedida nivel) {
  DadosAlfa d;
  for (auto& indices : indices_dos_codigos(dados, nivel, d.valores)) {
    if (indices.size() < 2) continue;
    // Sorting puts equal indices side by side, so comparing with the last entry is enough to count
    // them: {1, 0, 1} becomes (0, 1), (1, 2).
    std::sort(indices.begin(), indices.end());
    UnidadePareavel u;
    u.m = static_cast<int>(indices.size());
    for (int i : indices) {
      if (!u.valores.empty() && u.valores.back().first == i)
        ++u.valores.back().second;
      else
        u.valores.emplace_back(i, 1);
    }
    d.unidades.push_back(std::move(u));
  }
  return d;
}

// Distance between values under one level and one set of frequencies. It keeps references to
// valores and n, so both must outlive it and n must be complete beforehand; ordinal distances
// depend on n, hence a new instance for each weighting.
class Metrica {
 public:
  Metrica(NivelMedida nivel, const std::vector<double>& valores, const std::vector<double>& n)
      : nivel_(nivel), valores_(valores), n_(n), acumulado_(n.size()) {
    double soma = 0;
    // Running total: acumulado_[v] is the number of codings with index v or lower.
    for (size_t v = 0; v < n.size(); ++v) acumulado_[v] = soma += n[v];
  }

  // The squared difference between values a and b.
  double delta2(int a, int b) const {
    if (a == b) return 0;
    switch (nivel_) {
      case NivelMedida::nominal:
        return 1;
      case NivelMedida::intervalo: {
        double d = valores_[a] - valores_[b];
        return d * d;
      }
      case NivelMedida::razao: {
        double s = valores_[a] + valores_[b];
        double d = s == 0 ? 0 : (valores_[a] - valores_[b]) / s;
        return d * d;
      }
      case NivelMedida::ordinal: {
        // Ordinal distance counts the codings from a to b, with the two ends at half weight. With
        // n = {2, 3, 4}, a = 0 and b = 2 it is 9 - 2 + 2 - 3 = 6, squared to 36. The swap keeps
        // the difference of running totals positive.
        if (a > b) std::swap(a, b);
        double entre = acumulado_[b] - acumulado_[a] + n_[a] - (n_[a] + n_[b]) / 2;
        return entre * entre;
      }
    }
    return 0;
  }

  // The sum over all ordered pairs of values of n_c n_k delta2(c, k).
  double esperado(double total) const {
    // Closed form for the nominal level, where each unequal pair counts 1: n = {3, 1} gives 16 -
    // 10 = 6, the same as 2 * 3 * 1.
    if (nivel_ == NivelMedida::nominal) {
      double quadrados = 0;
      for (double x : n_) quadrados += x * x;
      return total * total - quadrados;
    }
    // Also a closed form: the sum of squared differences over ordered pairs equals twice the total
    // times the squared deviations from the mean. Values 1 and 3, once each, give 2 * 2 * 2 = 8.
    if (nivel_ == NivelMedida::intervalo) {
      double media = 0;
      for (size_t v = 0; v < n_.size(); ++v) media += n_[v] * valores_[v];
      media /= total;
      double desvios = 0;
      for (size_t v = 0; v < n_.size(); ++v) desvios += n_[v] * (valores_[v] - media) * (valores_[v] - media);
      return 2 * total * desvios;
    }
    // Ordinal and ratio go pair by pair. Values of zero frequency would add nothing, so they are
    // skipped to shorten the quadratic loop.
    std::vector<int> presentes;
    for (size_t v = 0; v < n_.size(); ++v)
      if (n_[v] > 0) presentes.push_back(static_cast<int>(v));
    double soma = 0;
    for (size_t i = 0; i < presentes.size(); ++i)
      for (size_t j = i + 1; j < presentes.size(); ++j)
        soma += 2 * n_[presentes[i]] * n_[presentes[j]] * delta2(presentes[i], presentes[j]);
    return soma;
  }

 private:
  NivelMedida nivel_;
  const std::vector<double>& valores_;
  const std::vector<double>& n_;
  std::vector<double> acumulado_;
};

// Alpha with each unit counted `pesos[u]` times (all 1 for the data as coded).
Medida alfa_ponderado(const DadosAlfa& d, NivelMedida nivel, const std::vector<int>& pesos) {
  std::vector<double> n(d.valores.size(), 0.0);
  for (size_t u = 0; u < d.unidades.size(); ++u)
    if (pesos[u])
      for (auto [v, c] : d.unidades[u].valores) n[v] += static_cast<double>(pesos[u]) * c;
  double total = 0;
  int presentes = 0;
  for (double x : n) {
    total += x;
    presentes += x > 0;
  }
  // Kept units hold at least two codes, so a total below 2 means there is no pairable unit.
  if (total < 2) return Medida::indefinida(MOTIVO_POUCOS_VALORES);
  if (presentes < 2) return Medida::indefinida(MOTIVO_UMA_CATEGORIA);
  Metrica metrica(nivel, d.valores, n);
  double observado = 0;
  // A unit adds its disagreement over ordered pairs divided by m - 1, so each of its codings
  // weighs the same whatever the unit's size. Units {A, A} and {A, B} give observed 0 + 2 = 2,
  // expected 6 and total 4, so alpha is 1 - 3 * 2 / 6 = 0.
  for (size_t u = 0; u < d.unidades.size(); ++u) {
    if (!pesos[u]) continue;
    const auto& vs = d.unidades[u].valores;
    double soma = 0;
    for (size_t i = 0; i < vs.size(); ++i)
      for (size_t j = i + 1; j < vs.size(); ++j)
        soma += 2.0 * vs[i].second * vs[j].second * metrica.delta2(vs[i].first, vs[j].first);
    observado += pesos[u] * soma / (d.unidades[u].m - 1);
  }
  double esperado = metrica.esperado(total);
  if (esperado <= 0) return Medida::indefinida(MOTIVO_UMA_CATEGORIA);
  return Medida::de(1.0 - (total - 1.0) * observado / esperado);
}

// Linear interpolation between the order statistics around p.
double quantil(const std::vector<double>& ordenados, double p) {
  // Needs a sorted, non-empty vector, as size() - 1 would wrap on an empty one. For 1000 values
  // and p = 0.025, h is 24.975, so the result lies 97.5% of the way from element 24 to element 25.
  double h = (static_cast<double>(ordenados.size()) - 1) * p;
  auto baixo = static_cast<size_t>(std::floor(h));
  size_t alto = std::min(baixo + 1, ordenados.size() - 1);
  return ordenados[baixo] + (h - static_cast<double>(baixo)) * (ordenados[alto] - ordenados[baixo]);
}

}  // namespace

AlfaKrippendorff alfa_krippendorff(const Codificacoes& dados, NivelMedida nivel, const OpcoesBootstrap& bootstrap) {
  validar_codificacoes(dados, nivel);
  DadosAlfa d = dados_pareaveis(dados, nivel);
  AlfaKrippendorff r;
  r.bootstrap = bootstrap;
  std::vector<int> pesos(d.unidades.size(), 1);
  for (const auto& u : d.unidades) r.valores_pareaveis += u.m;
  r.alfa = alfa_ponderado(d, nivel, pesos);
  // Without a defined alpha or a positive number of resamples, ic95 stays empty.
  if (!r.alfa.definida() || bootstrap.reamostragens <= 0) return r;
  Sorteio sorteio(bootstrap.semente);
  std::vector<double> alfas;
  alfas.reserve(static_cast<size_t>(bootstrap.reamostragens));
  for (int b = 0; b < bootstrap.reamostragens; ++b) {
    // Each resample draws whole units with replacement, as many as there are, so codes of one unit
    // stay together. The weights are cleared first because the vector is reused.
    std::fill(pesos.begin(), pesos.end(), 0);
    for (size_t i = 0; i < d.unidades.size(); ++i) ++pesos[sorteio.ate(d.unidades.size())];
    Medida m = alfa_ponderado(d, nivel, pesos);
    // A resample may hit only units of a single value, which leaves alpha undefined; it is
    // skipped, so the interval can rest on fewer values than requested.
    if (m.definida()) alfas.push_back(*m.valor);
  }
  r.reamostragens_definidas = static_cast<int>(alfas.size());
  if (alfas.size() >= 2) {
    std::sort(alfas.begin(), alfas.end());
    r.ic95 = std::make_pair(quantil(alfas, 0.025), quantil(alfas, 0.975));
  }
  return r;
}

}  // namespace corvela
