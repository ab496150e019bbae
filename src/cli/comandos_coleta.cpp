// Collection from the YouTube Data API, with the key looked up as the screens do.
#include <csignal>
#include <ostream>

#include "comando.h"
#include "common/cancel_event.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/texto_de_terminal.h"
#include "config/config.h"
#include "services/collection/collection_manager.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_coleta.h"
#include "services/stage_actions/acao_videos.h"

namespace corvela::cli {

namespace {

// The event that ties Ctrl+C to a running collection: the signal handler sets it, and the
// collection receives the same pointer. Nothing in this file clears it once set, so it serves one
// collection per process.
CancelEventPtr& cancelamento_coleta() {
  static CancelEventPtr evento = novo_cancel_event();
  return evento;
}

// The handler ends nothing by itself. It only sets the event, and the run then returns its
// checkpoint to be reported. C linkage matches what std::signal expects.
extern "C" void ao_interromper_coleta(int) { cancelamento_coleta()->set(); }

CallbackColeta progresso_de(Saida& s) {
  // A null callback turns progress off when stderr is not a terminal.
  if (!s.progresso) return nullptr;
  // Saida is captured by reference, so the callback must not outlive the command that received it.
  return [&s](const Object& e) {
    s.err << rotulo_do_estado_de_coleta(_texto(e.get("estado"))) << ": " << _texto(e.get("videos_concluidos")) << "/"
          << _texto(e.get("total_videos")) << " vídeos, " << _texto(e.get("comentarios")) << " comentários\n";
  };
}

// The checkpoint as a run ends it: the dataset id, or the record with --json.
int relatar_checkpoint(const Argumentos& a, Saida& s, const Object& checkpoint) {
  if (a.json())
    imprimir_json(s, Value(checkpoint));
  else
    s.out << para_terminal(_texto(checkpoint.get("dataset_id"))) << "\n";
  // The notice goes to stderr, so stdout still holds just the id or the JSON document. A cancelled
  // collection also ends with status 0, because its checkpoint can be resumed.
  if (_texto(checkpoint.get("estado")) == "cancelada")
    s.err << "Coleta cancelada; retome com --retomar " << para_terminal(_texto(checkpoint.get("checkpoint_id")))
          << "\n";
  return 0;
}

// A playlist run, cancelled between videos by Ctrl+C and resumable by its checkpoint.
int coletar_playlist(const Argumentos& a, Saida& s, ProjectStore& store, const LimitesColeta& limites, int64_t limite,
                     bool respostas) {
  // Ctrl+C is redirected only around the collection itself; once the default action is back, it
  // ends the process as usual, even during the report.
  std::signal(SIGINT, ao_interromper_coleta);
  Object checkpoint = coletar_playlist_com_checkpoint(store, *a.valor("playlist"), obter_chave_api(), limite, respostas,
                                                      limites.max_videos_por_coleta, limites.max_comentarios_total,
                                                      a.valor("retomar"), cancelamento_coleta(), progresso_de(s));
  std::signal(SIGINT, SIG_DFL);
  return relatar_checkpoint(a, s, checkpoint);
}

// The videos of a stored video list, resumable like a playlist.
int coletar_de_lista(const Argumentos& a, Saida& s, ProjectStore& store, const LimitesColeta& limites,
                     const PedidoColetaVideos& base) {
  PedidoColetaDeLista pedido;
  // The option is present here because coletar enters this function only after testing for it.
  pedido.dataset_id = *a.valor("de-dataset");
  pedido.filtro = a.valor("filtro");
  pedido.limite_por_video = base.limite_por_video;
  pedido.incluir_respostas = base.incluir_respostas;
  pedido.checkpoint_id = a.valor("retomar");
  // The request must be complete, filter included, before this line, because the number of videos
  // in the estimate comes from it. The estimate is printed even when progress is off, and before
  // the collection starts.
  s.err << "Cota estimada: até " << estimar_cota_coleta(videos_da_lista(store, pedido).size(), pedido.limite_por_video)
        << " unidades, além das respostas.\n";
  std::signal(SIGINT, ao_interromper_coleta);
  Object checkpoint =
      coletar_lista_e_registrar(store, pedido, obter_chave_api(), limites, cancelamento_coleta(), progresso_de(s));
  std::signal(SIGINT, SIG_DFL);
  return relatar_checkpoint(a, s, checkpoint);
}

// Chooses one of three sources in a fixed order: a playlist, then a stored video list, then the
// videos named one by one. If several are given, the first in that order is used. The first two
// run with a checkpoint and can be cancelled by the handler above; the last is a single call that
// installs no handler.
int coletar(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  LimitesColeta limites = limites_de_coleta();
  PedidoColetaVideos pedido;
  pedido.video_ids = a.valores("video");
  // The configured limit applies only when --limite is absent; a given 0 is passed on as 0.
  pedido.limite_por_video = a.inteiro("limite").value_or(limites.comentarios_por_video);
  pedido.incluir_respostas = !a.tem("sem-respostas");
  if (a.tem("playlist"))
    return coletar_playlist(a, s, *store, limites, pedido.limite_por_video, pedido.incluir_respostas);
  if (a.tem("de-dataset")) return coletar_de_lista(a, s, *store, limites, pedido);
  // Tested after the other two sources, which need no --video.
  if (pedido.video_ids.empty()) throw ValueError("Informe --video, --playlist ou --de-dataset.");
  std::string chave = obter_chave_api();
  if (s.progresso) s.err << "Coletando " << pedido.video_ids.size() << " vídeo(s)...\n";
  auto r = coletar_videos_e_registrar(store.get(), pedido, chave, limites);
  imprimir_dataset(a, s, *r.dataset_id, Object{{"registros", static_cast<int64_t>(r.tabela.rows())}});
  return 0;
}

}  // namespace

// The trailing true makes --video the one repeatable option here; without it Argumentos would
// refuse a second --video.
void registrar_comandos_coleta(std::vector<DefinicaoComando>& l) {
  l.push_back(
      {{"coletar",
        "PROJETO (--video ID... | --playlist ID | --de-dataset LISTA [--filtro COLUNA=VALOR]) [--retomar "
        "CHECKPOINT_ID]",
        "Coleta comentários do YouTube para um novo dataset ativo (chave: YOUTUBE_API_KEY ou arquivo de credenciais).",
        {"PROJETO"},
        1,
        {{"video", "ID", "vídeo a coletar", true},
         {"playlist", "ID", "playlist a coletar vídeo a vídeo, com checkpoint"},
         {"de-dataset", "LISTA", "coleta os vídeos de uma lista de vídeos guardada, vídeo a vídeo, com checkpoint"},
         {"filtro", "COLUNA=VALOR", "com --de-dataset: só os vídeos dessa lista com esse valor"},
         {"retomar", "CHECKPOINT_ID", "retoma uma coleta de playlist ou de lista interrompida"},
         {"limite", "N", "comentários por vídeo (padrão: config.yaml)"},
         {"sem-respostas", "", "não coleta respostas"}}},
       coletar});
}

}  // namespace corvela::cli
