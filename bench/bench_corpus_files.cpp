// Corpus files at scale: exporting 1,000,000 records to CSV and to Iramuteq,
// and reading a 1,000,000-row CSV back.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "common/record_table.h"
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

// YouTube-like comments in the collection columns: Portuguese text with
// accents, URLs, e-mails, mentions, emoji, commas, quotes and line breaks.
RecordTable gerar_corpus(size_t n, uint64_t semente) {
  static const char* trechos[] = {"Que vídeo incrível, parabéns pela explicação!",
                                  "Discordo: a vacinação é importante para a saúde pública.",
                                  "veja https://exemplo.com.br/artigo?id=42 antes de opinar",
                                  "me escreve em pesquisa@exemplo.org 😀",
                                  "@canal_oficial responde \"por favor\"",
                                  "Não entendi a parte sobre educação\ne a parte sobre saúde",
                                  "kkkkk 🤣🤣 melhor comentário",
                                  "Fonte? Onde estão os dados, professor?"};
  std::mt19937_64 gerador(semente);
  auto sorteio = [&](size_t m) { return static_cast<size_t>(gerador() % m); };
  std::vector<Value> ids(n), videos(n), textos(n), originais(n), autores(n), canais(n), publicacao(n), atualizacao(n),
      curtidas(n), respostas(n), tipos(n);
  int64_t base = 1704067200LL * 1000000;  // 2024-01-01
  for (size_t i = 0; i < n; ++i) {
    std::string texto = trechos[sorteio(8)];
    texto += ' ';
    texto += trechos[sorteio(8)];
    ids[i] = Value("Ugx" + std::to_string(gerador() % 100000000000ULL));
    videos[i] = Value("vid" + std::to_string(sorteio(500)));
    originais[i] = Value(texto + "!!");
    textos[i] = Value(std::move(texto));
    autores[i] = Value("@autor" + std::to_string(sorteio(200000)));
    canais[i] = Value("UC" + std::to_string(sorteio(200000)));
    DateTime quando{base + static_cast<int64_t>(sorteio(31536000)) * 1000000, 0};
    publicacao[i] = Value(quando);
    if (sorteio(4) == 0) atualizacao[i] = Value(DateTime{quando.micros + 3600000000LL, 0});
    curtidas[i] = Value(static_cast<int64_t>(sorteio(1000)));
    respostas[i] = Value(static_cast<int64_t>(sorteio(20)));
    tipos[i] = Value(sorteio(3) ? "principal" : "resposta");
  }
  RecordTable t;
  t.set_column("comment_id", std::move(ids));
  t.set_column("video_id", std::move(videos));
  t.set_column("texto", std::move(textos));
  t.set_column("texto_original", std::move(originais));
  t.set_column("autor", std::move(autores));
  t.set_column("autor_channel_id", std::move(canais));
  t.set_column("data_publicacao", std::move(publicacao));
  t.set_column("data_atualizacao", std::move(atualizacao));
  t.set_column("curtidas", std::move(curtidas));
  t.set_column("respostas", std::move(respostas));
  t.set_column("tipo", std::move(tipos));
  return t;
}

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
