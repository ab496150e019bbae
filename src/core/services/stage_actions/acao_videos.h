#pragma once
// Video lists as a stage: find the videos, store them as a dataset of stage
// "videos", collect the comments of a stored list video by video, and read
// back how complete a collection is.
#include <cstdint>
#include <optional>
#include <string>

#include "common/cancel_event.h"
#include "services/collection/collection_manager.h"
#include "services/collection/videos.h"
#include "services/stage_actions/acao_coleta.h"
#include "services/stage_actions/resultado_etapa.h"

namespace corvela {

class ProjectStore;

// The units a listing will spend at most; ValueError when they exceed the
// configured daily limit. The estimate is also recorded with the list.
int64_t estimar_e_exigir_cota_videos(const PedidoVideos& pedido);

// Lists, stores ("Vídeos: …", stage "videos", the query and every parameter in
// its parameters, units spent) and returns the list.
ResultadoEtapa listar_videos_e_registrar(ProjectStore* store, const PedidoVideos& pedido, const std::string& api_key);

struct PedidoColetaDeLista {
  std::string dataset_id;             // a video list
  std::optional<std::string> filtro;  // "coluna=valor": only those rows
  std::vector<std::string> marcados;  // when not empty: only these videos of the list
  int64_t limite_por_video = 100;
  bool incluir_respostas = true;
  std::optional<std::string> checkpoint_id;
};

// The videos of a stored list the request takes, in list order.
std::vector<std::string> videos_da_lista(ProjectStore& store, const PedidoColetaDeLista& pedido);
// Units a collection of `videos` at `limite` comments each may spend (pages of
// 100 threads, one metadata call per 50 videos); replies come on top.
int64_t estimar_cota_coleta(size_t videos, int64_t limite);

// Collects the list's videos through the resumable path; returns the checkpoint.
Object coletar_lista_e_registrar(ProjectStore& store, const PedidoColetaDeLista& pedido, const std::string& api_key,
                                 const LimitesColeta& limites, CancelEventPtr cancelar = nullptr,
                                 const CallbackColeta& progresso = nullptr);

// The newest coverage of a collection dataset (the active one by default);
// ValueError when none was recorded.
Object cobertura_da_coleta(const ProjectStore& store, const std::string& dataset_id = "");

}  // namespace corvela
