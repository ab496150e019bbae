// Collection from a local fake YouTube Data API: 10,000 comments collected
// (top-level rows and inline replies), and a 10-video playlist of 10,000
// comments collected into a new project with its checkpoint, and a video list
// of 5,000 videos (metadata in batches of 50) stored in a project.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fake_youtube.h"
#include "services/collection/collection_manager.h"
#include "services/collection/youtube.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_videos.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

const std::string CHAVE = teste::FakeYoutube::CHAVE_VALIDA;

// One temporary folder for the whole run: operations log, registry and projects.
struct PastaDoBench {
  fs::path raiz;
  PastaDoBench() {
    std::string modelo = (fs::temp_directory_path() / "corvela-bench-XXXXXX").string();
    raiz = mkdtemp(modelo.data());
    setenv("CORVELALAB_LOG_FILE", (raiz / "operacoes.log").c_str(), 1);
    setenv("CORVELALAB_PROJECTS_FILE", (raiz / "projects.json").c_str(), 1);
  }
  ~PastaDoBench() {
    std::error_code ec;
    fs::remove_all(raiz, ec);
  }
};
PastaDoBench pasta_do_bench;

void BM_coletar_comentarios_10k(benchmark::State& state) {
  teste::FakeYoutube api;
  api.iniciar();
  const std::string video = teste::id_video("bench");
  api.gerar_video(video, 5000, 1);  // 5,000 threads with one inline reply each
  for (auto _ : state) {
    RecordTable t = coletar_comentarios({video}, 10000, CHAVE);
    if (t.rows() != 10000) state.SkipWithError("coleta incompleta");
    benchmark::DoNotOptimize(t);
  }
  state.counters["comentarios"] = 10000;
}
BENCHMARK(BM_coletar_comentarios_10k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_playlist_10k_em_projeto(benchmark::State& state) {
  teste::FakeYoutube api;
  api.iniciar();
  std::vector<std::string> videos;
  for (int i = 0; i < 10; ++i) {
    videos.push_back(teste::id_video("b" + std::to_string(i)));
    api.gerar_video(videos.back(), 500, 1);
  }
  api.adicionar_playlist("PLbenchmarkColeta", videos);
  for (auto _ : state) {
    state.PauseTiming();
    fs::path pasta = pasta_do_bench.raiz / ("projeto" + std::to_string(state.iterations()));
    auto projeto = ProjectStore::create(pasta, "Bench coleta");
    state.ResumeTiming();
    Object cp = coletar_playlist_com_checkpoint(*projeto, "PLbenchmarkColeta", CHAVE, 1000, true, 50, 10000);
    if (cp.get("comentarios_confirmados") != Value(10000)) state.SkipWithError("coleta incompleta");
    state.PauseTiming();
    projeto->close();
    fs::remove_all(pasta);
    state.ResumeTiming();
  }
  state.counters["comentarios"] = 10000;
}
BENCHMARK(BM_playlist_10k_em_projeto)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole action as the researcher waits for it: 100 metadata calls to the
// local fake, the table built, the list stored, hashed and journalled.
void BM_lista_de_5000_videos_em_projeto(benchmark::State& state) {
  teste::FakeYoutube api;
  api.iniciar();
  PedidoVideos pedido;
  pedido.max = 5000;
  for (int i = 0; i < 5000; ++i) {
    pedido.ids.push_back(teste::id_video("v" + std::to_string(i)));
    api.gerar_video(pedido.ids.back(), 0).titulo = "Aula " + std::to_string(i);
  }
  for (auto _ : state) {
    state.PauseTiming();
    fs::path pasta = pasta_do_bench.raiz / ("lista" + std::to_string(state.iterations()));
    auto projeto = ProjectStore::create(pasta, "Bench lista");
    state.ResumeTiming();
    ResultadoEtapa r = listar_videos_e_registrar(projeto.get(), pedido, CHAVE);
    if (r.tabela.rows() != 5000) state.SkipWithError("lista incompleta");
    state.PauseTiming();
    projeto->close();
    fs::remove_all(pasta);
    state.ResumeTiming();
  }
  state.counters["videos"] = 5000;
}
BENCHMARK(BM_lista_de_5000_videos_em_projeto)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
