/*
 * Collects the comments of a list of videos from YouTube and stores them as a dataset, with the
 * request kept as its parameters. The limits come from the configuration and are passed in by the
 * caller, so collecting does not read them again. Checkpoint listing stands apart from this path
 * and only filters what the store returns.
 */
#include "services/stage_actions/acao_coleta.h"

#include "common/celula.h"
#include "common/tempo.h"
#include "config/config.h"
#include "services/collection/youtube.h"
#include "services/project_store/project_store.h"

namespace corvela {

LimitesColeta limites_de_coleta() {
  Object c = carregar_configuracao();
  LimitesColeta l;
  // The struct's own default is passed as the fallback, so the default values are written in one
  // place, the header.
  l.comentarios_por_video = config_inteiro(c, "limites", "comentarios_por_video", l.comentarios_por_video);
  l.max_videos_por_coleta = config_inteiro(c, "limites", "max_videos_por_coleta", l.max_videos_por_coleta);
  l.max_comentarios_total = config_inteiro(c, "limites", "max_comentarios_total", l.max_comentarios_total);
  return l;
}

std::optional<std::string> armazenar_coleta(ProjectStore* store, const RecordTable& tabela,
                                            const PedidoColetaVideos& pedido) {
  // Without a project there is nothing to record; the caller still gets its table, only with no
  // dataset id.
  if (!store) return std::nullopt;
  List ids;
  for (const auto& v : pedido.video_ids) ids.emplace_back(v);
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  opcoes.source_format = "YouTube Data API v3";
  opcoes.origin = "YouTube Data API v3";
  opcoes.parameters = Object{{"video_ids", std::move(ids)},
                             {"limite_por_video", pedido.limite_por_video},
                             {"incluir_respostas", pedido.incluir_respostas}};
  return store->importar_dataframe(tabela, "Coleta YouTube " + agora_local_minutos(), opcoes);
}

const std::set<std::string>& ESTADOS_RETOMAVEIS() {
  // "em andamento" is included so that a run that stopped without recording an end can also be
  // resumed. The set is built once and shared by reference.
  static const std::set<std::string> estados = {"erro", "cancelada", "limite_cota", "em andamento"};
  return estados;
}

std::vector<Object> checkpoints_retomaveis(const ProjectStore* store, const std::optional<std::string>& playlist_id) {
  if (!store) return {};
  std::vector<Object> lista = store->listar_checkpoints_coleta(ESTADOS_RETOMAVEIS());
  // Without a playlist_id, the checkpoints of every playlist stay in the list.
  if (playlist_id)
    std::erase_if(lista, [&](const Object& cp) { return _texto(cp.get("playlist_id")) != *playlist_id; });
  return lista;
}

ResultadoEtapa coletar_videos_e_registrar(ProjectStore* store, const PedidoColetaVideos& pedido,
                                          const std::string& api_key, const LimitesColeta& limites) {
  ResultadoEtapa r;
  // The per-video limit comes from the request; limites supplies only the caps on videos and total
  // comments. If the collection throws, nothing is stored.
  r.tabela = coletar_comentarios(pedido.video_ids, pedido.limite_por_video, api_key, pedido.incluir_respostas, 30.0,
                                 limites.max_videos_por_coleta, limites.max_comentarios_total);
  r.dataset_id = armazenar_coleta(store, r.tabela, pedido);
  return r;
}

}  // namespace corvela
