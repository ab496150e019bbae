// The gate of a received project: what opening costs for an ordinary project,
// and how soon a database swollen with 20,000 foreign tables is refused
// (opened unchecked, each open took some 15 s: every table was checked page by page).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <clocale>
#include <filesystem>

#include "common/errors.h"
#include "common/sqlite.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

struct Pastas {
  fs::path base, comum, inchado;
  Pastas() {
    std::setlocale(LC_ALL, "C.UTF-8");
    std::string modelo = (fs::temp_directory_path() / "corvela-bench-XXXXXX").string();
    base = mkdtemp(modelo.data());
    comum = ProjectStore::create(base, "Comum")->root();
    inchado = ProjectStore::create(base, "Inchado")->root();
    Database db(inchado / "project.sqlite");
    db.exec("BEGIN");
    for (int i = 0; i < 20000; ++i) db.exec("CREATE TABLE t" + std::to_string(i) + "(a)");
    db.exec("COMMIT");
  }
  ~Pastas() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

Pastas& pastas() {
  static Pastas p;
  return p;
}

void BM_AbrirProjetoComum(benchmark::State& state) {
  const fs::path raiz = pastas().comum;
  for (auto _ : state) ProjectStore::open(raiz)->close();
}

void BM_RecusarBaseComVinteMilTabelas(benchmark::State& state) {
  const fs::path raiz = pastas().inchado;
  for (auto _ : state) {
    try {
      ProjectStore::open(raiz);
      state.SkipWithError("a base inchada foi aberta");
    } catch (const ValueError&) {
    }
  }
}

}  // namespace

BENCHMARK(BM_AbrirProjetoComum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecusarBaseComVinteMilTabelas)->Unit(benchmark::kMillisecond);
