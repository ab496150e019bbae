// Collection from the YouTube Data API, with the key looked up as the screens do.
#include <ostream>

#include "comando.h"
#include "common/errors.h"
#include "config/config.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_coleta.h"

namespace corvela::cli {

namespace {

int coletar(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  LimitesColeta limites = limites_de_coleta();
  PedidoColetaVideos pedido;
  pedido.video_ids = a.valores("video");
  pedido.limite_por_video = a.inteiro("limite").value_or(limites.comentarios_por_video);
  pedido.incluir_respostas = !a.tem("sem-respostas");
  if (a.tem("playlist")) throw ValueError("A coleta de playlists com checkpoint ainda não está disponível na linha de comando.");
  if (pedido.video_ids.empty()) throw ValueError("Informe --video ou --playlist.");
  std::string chave = obter_chave_api();
  if (s.progresso) s.err << "Coletando " << pedido.video_ids.size() << " vídeo(s)...\n";
  auto r = coletar_videos_e_registrar(store.get(), pedido, chave, limites);
  imprimir_dataset(a, s, *r.dataset_id, Object{{"registros", static_cast<int64_t>(r.tabela.rows())}});
  return 0;
}

}  // namespace

void registrar_comandos_coleta(std::vector<DefinicaoComando>& l) {
  l.push_back({{"coletar", "PROJETO (--video ID... | --playlist ID [--retomar CHECKPOINT_ID])",
                "Coleta comentários do YouTube para um novo dataset ativo (chave: YOUTUBE_API_KEY ou arquivo de credenciais).",
                {"PROJETO"}, 1,
                {{"video", "ID", "vídeo a coletar", true},
                 {"playlist", "ID", "playlist a coletar vídeo a vídeo, com checkpoint"},
                 {"retomar", "CHECKPOINT_ID", "retoma uma coleta de playlist interrompida"},
                 {"limite", "N", "comentários por vídeo (padrão: config.yaml)"},
                 {"sem-respostas", "", "não coleta respostas"}}},
               coletar});
}

}  // namespace corvela::cli
