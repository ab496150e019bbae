// Corpus files at scale: exporting 1,000,000 records to CSV and to Iramuteq,
// and reading a 1,000,000-row CSV back.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/record_table.h"
#include "gerador_corpus.h"
#include "services/corpus/corpus.h"
#include "services/corpus/exportacao.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

constexpr size_t kRegistros = 1000000;

// A scratch folder for the files, which also holds the operations log so the
// benchmark never writes to the user's own log.
struct Pasta {
  fs::path raiz;
  Pasta() {
    std::setlocale(LC_ALL, "C.UTF-8");
    std::string modelo = (fs::temp_directory_path() / "corvela-bench-XXXXXX").string();
    raiz = mkdtemp(modelo.data());
    setenv("CORVELALAB_LOG_FILE", (raiz / "operacoes.log").c_str(), 1);
  }
  ~Pasta() {
    std::error_code ec;
    fs::remove_all(raiz, ec);
  }
};

Pasta& pasta() {
  static Pasta p;
  return p;
}
const bool preparado = (pasta(), true);

const RecordTable& corpus() {
  static const RecordTable t = gerar_corpus(kRegistros, 20240101);
  return t;
}

void exportar(benchmark::State& state, const char* formato, const char* arquivo) {
  const RecordTable& t = corpus();
  fs::path destino = pasta().raiz / arquivo;
  for (auto _ : state) exportar_corpus(t, destino, formato);
  state.counters["registros"] = static_cast<double>(t.rows());
  state.counters["MB"] = static_cast<double>(fs::file_size(destino)) / 1e6;
}

void BM_ExportarCsv(benchmark::State& state) { exportar(state, "csv", "corpus.csv"); }
void BM_ExportarIramuteq(benchmark::State& state) { exportar(state, "iramuteq", "corpus.txt"); }

void BM_LerCsv(benchmark::State& state) {
  fs::path origem = pasta().raiz / "leitura.csv";
  exportar_corpus(corpus(), origem, "csv");
  size_t linhas = 0;
  for (auto _ : state) {
    RecordTable lida = ler_corpus(origem);
    linhas = lida.rows();
    state.PauseTiming();  // freeing the table is not part of reading it
    lida = RecordTable();
    state.ResumeTiming();
  }
  if (linhas != kRegistros) state.SkipWithError("número de linhas lidas errado");
  state.counters["registros"] = static_cast<double>(linhas);
}

}  // namespace

BENCHMARK(BM_ExportarCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportarIramuteq)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LerCsv)->Unit(benchmark::kMillisecond)->Iterations(2);
