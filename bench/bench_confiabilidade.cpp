// Agreement between coders on 10,000 units coded by 3 coders into 5
// categories, about one coding in ten missing: every measure together, with
// the 1,000-resample bootstrap interval of alpha, at the nominal and the
// ordinal level (whose metric follows each resample's marginals).
#include <benchmark/benchmark.h>

#include <random>

#include "services/confiabilidade/confiabilidade.h"

using namespace corvela;

namespace {

Codificacoes codificacoes_geradas(size_t unidades) {
  std::mt19937_64 gerador(11);
  std::uniform_int_distribution<int> categoria(1, 5), chance(0, 9);
  Codificacoes d;
  d.codificadores = {"A", "B", "C"};
  for (size_t u = 0; u < unidades; ++u) {
    const int verdadeira = categoria(gerador);
    std::vector<std::optional<std::string>> linha;
    for (int c = 0; c < 3; ++c) {
      const int sorte = chance(gerador);
      if (sorte == 0)
        linha.emplace_back(std::nullopt);
      else
        linha.emplace_back(std::to_string(sorte < 8 ? verdadeira : categoria(gerador)));
    }
    d.unidades.push_back("u" + std::to_string(u));
    d.codigos.push_back(std::move(linha));
  }
  return d;
}

void confiabilidade(benchmark::State& state, NivelMedida nivel) {
  const Codificacoes dados = codificacoes_geradas(10'000);
  for (auto _ : state) {
    ResultadoConfiabilidade r = avaliar_confiabilidade(dados, nivel, {1000, 42});
    benchmark::DoNotOptimize(r);
  }
}

}  // namespace

BENCHMARK_CAPTURE(confiabilidade, nominal, NivelMedida::nominal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(confiabilidade, ordinal, NivelMedida::ordinal)->Unit(benchmark::kMillisecond)->Iterations(3);
