// The reading tools end to end on a generated project of the collection's
// shape, as the exploratory screen's tabs and corvela-cli run them: read
// what the tool needs of the stored dataset (hash validated), run, journal.
// The concordance of a frequent word is timed to its first 1,000 lines (in
// dataset order, where the search stops at the limit) and in full, sorted by
// the left context; collocations of the same word; keyness of one video
// against the rest. Each action runs in a process of its own, so its wall
// time, CPU time and peak memory are its own. CORVELA_BENCH_REGISTROS sets
// the number of comments (1,000,000 by default).
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "acao_em_processo.h"
#include "common/errors.h"
#include "gerador_corpus.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_concordancia_dataset.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

constexpr const char* PALAVRA_FREQUENTE = "governo";

fs::path arquivo_video(const fs::path& pasta) { return pasta / "video_alvo"; }

void executar_acao(const std::string& acao, const fs::path& pasta) {
  if (acao == "gerar") {
    auto store = ProjectStore::create(pasta / "projeto", "Leitura");
    const RecordTable corpus = gerar_corpus(comentarios_do_benchmark(), 42);
    OpcoesImportacao opcoes;
    opcoes.stage = "coleta";
    store->importar_dataframe(corpus, "comentarios", opcoes);
    std::ofstream(arquivo_video(pasta)) << corpus.at(0, "video_id").as_text();
    return;
  }
  auto store = ProjectStore::open(fs::directory_iterator(pasta / "projeto")->path());
  PedidoLeitura pedido;
  if (acao == "kwic-1000") {
    pedido.valores = {{"termo", PALAVRA_FREQUENTE}, {"limite", "1000"}};
    kwic_do_dataset(*store, pedido);
  } else if (acao == "kwic-todas") {
    pedido.valores = {{"termo", PALAVRA_FREQUENTE}, {"ordenar", "esquerda"}};
    std::printf("(%zu linhas) ", kwic_do_dataset(*store, pedido).tabela.rows());
  } else if (acao == "colocacoes") {
    pedido.valores = {{"termo", PALAVRA_FREQUENTE}};
    colocacoes_do_dataset(*store, pedido);
  } else if (acao == "palavras-chave") {
    std::string video;
    std::ifstream(arquivo_video(pasta)) >> video;
    pedido.valores = {{"grupo", "video_id"}, {"alvo", video}};
    palavras_chave_do_dataset(*store, pedido);
  } else {
    throw ValueError("ação desconhecida: " + acao);
  }
  std::fflush(stdout);
  marcar_fim_da_acao(pasta);
}

constexpr const char* ACOES[] = {"kwic-1000", "kwic-todas", "colocacoes", "palavras-chave"};

int conduzir(const char* programa) {
  std::string modelo = (fs::temp_directory_path() / "corvela-leitura-XXXXXX").string();
  const fs::path pasta = mkdtemp(modelo.data());
  setenv("CORVELALAB_LOG_FILE", (pasta / "operacoes.log").c_str(), 1);
  setenv("CORVELALAB_DATA_DIR", (pasta / "dados").c_str(), 1);
  std::printf("%zu comentários; carga da máquina no início: %s\n", comentarios_do_benchmark(),
              carga_da_maquina().c_str());
  const MedidaProcesso preparo = executar_medindo({programa, "gerar", pasta.string()});
  std::printf("(preparo do projeto: %.1f s)\n\n%-16s %12s %10s %10s\n", preparo.parede_s, "ação", "até a ação s",
              "CPU s", "pico MB");
  int falhas = preparo.status != 0;
  for (const char* acao : ACOES) {
    std::fflush(stdout);
    const MedidaProcesso m = executar_medindo({programa, acao, pasta.string()});
    std::printf("%-16s %12.2f %10.2f %10.0f%s\n", acao, parede_da_acao(m, pasta), m.cpu_s, m.pico_mb,
                m.status == 0 ? "" : "  FALHOU");
    falhas += m.status != 0;
  }
  std::printf("\ncarga da máquina no fim: %s\n", carga_da_maquina().c_str());
  fs::remove_all(pasta);
  return falhas == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return principal_com_acoes(argc, argv, conduzir, executar_acao); }
