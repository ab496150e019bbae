// The networks stage end to end on a generated project of the collection's
// shape (one reply in five, a third of them opening with @name): each network
// with its metrics as the screen and corvela-cli compute it, loading the
// columns from the project included, and the reply network written as GEXF.
// "disposicao" also times, alone, the drawing's layout of the 1,500 most
// connected nodes of the reply network.
// Each action runs in a process of its own (this program, called back with the
// action's name), so its wall time, CPU time and peak memory are its own.
// CORVELA_BENCH_REGISTROS sets the number of comments (1,000,000 by default).
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "acao_em_processo.h"
#include "common/errors.h"
#include "gerador_corpus.h"
#include "services/project_store/project_store.h"
#include "services/redes/disposicao_rede.h"
#include "services/stage_actions/acao_redes.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

void executar_acao(const std::string& acao, const fs::path& pasta) {
  if (acao == "gerar") {
    auto store = ProjectStore::create(pasta / "projeto", "Redes");
    store->importar_dataframe(gerar_corpus(comentarios_do_benchmark(), 42), "comentarios");
    return;
  }
  auto store = ProjectStore::open(fs::directory_iterator(pasta / "projeto")->path());
  RedeCalculada r;
  if (acao == "respostas-gexf")
    r = calcular_e_exportar_rede(*store, {.dataset_id = "", .tipo = TipoRede::Respostas, .identificar = false},
                                 FormatoRede::Gexf, pasta / "respostas.gexf")
            .calculada;
  else
    r = calcular_rede(*store, {.dataset_id = "",
                               .tipo = acao == "disposicao" ? TipoRede::Respostas : tipo_rede_por_nome(acao),
                               .identificar = false});
  marcar_fim_da_acao(pasta);
  if (acao == "disposicao") {
    double inicio = agora_monotonico();
    DisposicaoRede d = dispor_rede(r.rede);
    std::ofstream(pasta / "disposicao_s") << std::to_string(agora_monotonico() - inicio) << " " << d.nos.size();
  }
  std::fprintf(stderr, "%s: %lld nós, %lld arestas, %lld comunidades\n", acao.c_str(),
               static_cast<long long>(r.metricas.nos), static_cast<long long>(r.metricas.arestas),
               static_cast<long long>(r.metricas.comunidades));
}

constexpr const char* ACOES[] = {"respostas", "respostas-gexf", "mencoes", "autor-video", "disposicao"};

int conduzir(const char* programa) {
  std::string modelo = (fs::temp_directory_path() / "corvela-redes-XXXXXX").string();
  fs::path pasta = mkdtemp(modelo.data());
  setenv("CORVELALAB_LOG_FILE", (pasta / "operacoes.log").c_str(), 1);
  setenv("CORVELALAB_DATA_DIR", (pasta / "dados").c_str(), 1);
  std::printf("%zu comentários; carga da máquina no início: %s\n", comentarios_do_benchmark(),
              carga_da_maquina().c_str());
  int falhas = 0;
  MedidaProcesso preparo = executar_medindo({programa, "gerar", pasta.string()});
  std::printf("(preparo do projeto: %.1f s)\n\n%-16s %12s %12s %10s %10s\n", preparo.parede_s, "ação", "até a ação s",
              "processo s", "CPU s", "pico MB");
  falhas += preparo.status != 0;
  for (const char* acao : ACOES) {
    MedidaProcesso m = executar_medindo({programa, acao, pasta.string()});
    std::printf("%-16s %12.2f %12.2f %10.2f %10.0f%s\n", acao, parede_da_acao(m, pasta), m.parede_s, m.cpu_s, m.pico_mb,
                m.status == 0 ? "" : "  FALHOU");
    std::fflush(stdout);
    falhas += m.status != 0;
  }
  double disposicao = 0;
  size_t nos = 0;
  std::ifstream(pasta / "disposicao_s") >> disposicao >> nos;
  std::printf("\ndisposição de %zu nós (Fruchterman–Reingold): %.2f s\n", nos, disposicao);
  std::printf("carga da máquina no fim: %s\n", carga_da_maquina().c_str());
  if (!std::getenv("CORVELA_BENCH_MANTER")) fs::remove_all(pasta);
  return falhas == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return principal_com_acoes(argc, argv, conduzir, executar_acao); }
