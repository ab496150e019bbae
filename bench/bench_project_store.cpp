// The project store at corpus scale: import, whole load with hash validation,
// browser pages with and without search, and an append to a large dataset.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "gerador_corpus.h"
#include "memoria.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

// CORVELA_BENCH_REGISTROS changes the corpus size for a quick look.
const size_t N = [] {
  const char* n = std::getenv("CORVELA_BENCH_REGISTROS");
  return n ? std::stoul(n) : size_t{1'000'000};
}();

struct Contexto {
  fs::path pasta;
  RecordTable corpus;
  std::unique_ptr<ProjectStore> store;
  std::string dataset_id;

  Contexto() {
    std::setlocale(LC_ALL, "C.UTF-8");
    std::string modelo = (fs::temp_directory_path() / "corvela-bench-XXXXXX").string();
    pasta = mkdtemp(modelo.data());
    corpus = gerar_corpus(N, 42);
  }
  ~Contexto() {
    store.reset();
    std::error_code ec;
    fs::remove_all(pasta, ec);
  }
  // The shared project holding the 1,000,000-record dataset.
  ProjectStore& projeto() {
    if (!store) {
      store = ProjectStore::create(pasta, "Base");
      dataset_id = store->importar_dataframe(corpus, "Coleta", {.stage = "coleta"});
      // Reopened at rest: the copy of the import's log is over before anything is timed.
      fs::path raiz = store->root();
      store.reset();
      store = ProjectStore::open(raiz);
    }
    return *store;
  }
};

Contexto& contexto() {
  static Contexto c;
  return c;
}

void BM_Importar(benchmark::State& state) {
  Contexto& c = contexto();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = ProjectStore::create(c.pasta, "Importar " + std::to_string(++n));
    state.ResumeTiming();
    benchmark::DoNotOptimize(store->importar_dataframe(c.corpus, "Coleta"));
    state.PauseTiming();
    store.reset();  // closing finishes the copy of the log, after the import has returned
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(N));
  // The first benchmark of the program: its peak is the import's, input table included.
  state.counters["pico_MB"] = pico_memoria_mb();
}

void BM_CarregarComValidacao(benchmark::State& state) {
  Contexto& c = contexto();
  fs::path raiz = c.projeto().root();
  for (auto _ : state) {
    state.PauseTiming();
    auto store = ProjectStore::open(raiz);  // empty cache: the hash is checked again
    state.ResumeTiming();
    RecordTable t = store->carregar_dataset(c.dataset_id);
    benchmark::DoNotOptimize(t.rows());
    state.PauseTiming();  // freeing the table and closing are not part of loading
    t = RecordTable();
    store.reset();
    state.ResumeTiming();
  }
}

void BM_PaginaSemFiltro(benchmark::State& state) {
  Contexto& c = contexto();
  ProjectStore& store = c.projeto();
  store.contar_registros_filtrados(c.dataset_id);  // validates once
  int64_t pagina = 0;
  for (auto _ : state) {
    int64_t total = store.contar_registros_filtrados(c.dataset_id);
    RecordTable t = store.carregar_dataset_pagina(
        {.dataset_id = c.dataset_id, .limite = 100, .deslocamento = (pagina++ * 7919 % 10000) * 100});
    benchmark::DoNotOptimize(total + static_cast<int64_t>(t.rows()));
  }
}

void BM_PaginaComBusca(benchmark::State& state) {
  Contexto& c = contexto();
  ProjectStore& store = c.projeto();
  store.contar_registros_filtrados(c.dataset_id);
  for (auto _ : state) {
    int64_t total = store.contar_registros_filtrados(c.dataset_id, "gmail");
    RecordTable t = store.carregar_dataset_pagina({.dataset_id = c.dataset_id, .limite = 100, .busca = "gmail"});
    benchmark::DoNotOptimize(total + static_cast<int64_t>(t.rows()));
  }
}

void BM_Anexar1000(benchmark::State& state) {
  Contexto& c = contexto();
  ProjectStore& store = c.projeto();
  uint64_t semente = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    RecordTable lote = gerar_corpus(1000, ++semente);
    state.ResumeTiming();
    benchmark::DoNotOptimize(store.anexar_dataframe_dataset(c.dataset_id, lote));
  }
}

}  // namespace

BENCHMARK(BM_Importar)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CarregarComValidacao)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PaginaSemFiltro)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginaComBusca)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Anexar1000)->Unit(benchmark::kMillisecond)->Iterations(3);
