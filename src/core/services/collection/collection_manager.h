#pragma once
// Resumable playlist collection: one video at a time, each finished video made
// durable in the project (its rows and the checkpoint together) before the
// next one starts. Runs on a worker thread; progress goes to a callback.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/cancel_event.h"
#include "common/value.h"

namespace corvela {

class ProjectStore;

inline constexpr std::string_view FONTE_COLETA_YOUTUBE = "YouTube Data API v3";

// A run's state as the researcher reads it ("video_em_andamento" → "vídeo em
// andamento"); an unknown state is returned as it is.
std::string rotulo_do_estado_de_coleta(std::string_view estado);

// Receives each progress event {estado, checkpoint_id, videos_concluidos,
// total_videos, comentarios, video_atual, erro}, on the worker thread.
using CallbackColeta = std::function<void(const Object& evento)>;

// Where a resumable run's videos come from: a playlist listed at its start,
// or the videos of a stored video list. `chave` names the checkpoint's field
// that holds `id` ("playlist_id" or "dataset_origem").
struct OrigemColeta {
  std::string chave;
  std::string id;
  std::vector<std::string> videos;  // given up front (a video list); empty for a playlist
  std::string nome_dataset;         // the collection dataset's name; "Coleta playlist ID" when empty
};

// Collects the origin's videos one at a time, or resumes the checkpoint
// `checkpoint_id`; each video's outcome ("coletado", comments off,
// unavailable) is kept in the checkpoint, and the coverage of the whole
// dataset is recorded whenever the run ends. An exhausted quota stops the
// run (state "limite_cota") and raises a RuntimeError saying the units spent
// and when the quota resets.
Object coletar_lista_com_checkpoint(ProjectStore& projeto, const OrigemColeta& origem, std::string_view api_key,
                                    int64_t limite, bool incluir_respostas, int64_t max_videos, int64_t max_total,
                                    const std::optional<std::string>& checkpoint_id, CancelEventPtr cancel_event,
                                    const CallbackColeta& callback);

// Collects the playlist, or resumes the checkpoint `checkpoint_id`, and returns
// the checkpoint record in its final form. Raises ValueError for refused input
// and re-raises a video's failure after recording it in the checkpoint.
Object coletar_playlist_com_checkpoint(ProjectStore& projeto, std::string_view playlist_id, std::string_view api_key,
                                       int64_t limite, bool incluir_respostas = true, int64_t max_videos = 50,
                                       int64_t max_total = 10000,
                                       const std::optional<std::string>& checkpoint_id = std::nullopt,
                                       CancelEventPtr cancel_event = nullptr, const CallbackColeta& callback = nullptr);

}  // namespace corvela
