#pragma once
// The collection stage for a list of videos: collect in one call within the
// configured limits and store the table as a new root dataset of stage "coleta".
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/stage_actions/resultado_etapa.h"

namespace corvela {

class ProjectStore;

struct PedidoColetaVideos {
  std::vector<std::string> video_ids;
  int64_t limite_por_video = 100;
  bool incluir_respostas = true;
};

// The per-video limit, most videos and most comments of config.yaml's `limites`.
struct LimitesColeta {
  int64_t comentarios_por_video = 100;
  int64_t max_videos_por_coleta = 50;
  int64_t max_comentarios_total = 10000;
};
LimitesColeta limites_de_coleta();

// Stores a collected table ("Coleta YouTube {data}"), or nothing without a project.
std::optional<std::string> armazenar_coleta(ProjectStore* store, const RecordTable& tabela,
                                            const PedidoColetaVideos& pedido);

// The checkpoint states a later playlist run can resume.
const std::set<std::string>& ESTADOS_RETOMAVEIS();
// Resumable checkpoints, newest first; only those of `playlist_id` when given.
// None without a project.
std::vector<Object> checkpoints_retomaveis(const ProjectStore* store,
                                           const std::optional<std::string>& playlist_id = std::nullopt);

// A collection's result and its coverage (services/collection/cobertura.h),
// also recorded with the dataset.
struct ResultadoColeta : ResultadoEtapa {
  Object cobertura;
};

ResultadoColeta coletar_videos_e_registrar(ProjectStore* store, const PedidoColetaVideos& pedido,
                                           const std::string& api_key, const LimitesColeta& limites);

}  // namespace corvela
