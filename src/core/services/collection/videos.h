#pragma once
// Video lists: the videos a study starts from, found by a search split by
// day, a channel's uploads, a playlist or given ids, with their metadata
// from `videos.list`. Blocking HTTP; callers run it on a worker thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/record_table.h"

namespace corvela {

inline constexpr std::string_view ETAPA_VIDEOS = "videos";

// The columns of a video list, in their order.
const std::vector<std::string>& COLUNAS_VIDEOS();

enum class OrigemVideos { Busca, Canal, Playlist, Ids };

struct PedidoVideos {
  OrigemVideos origem = OrigemVideos::Ids;
  std::string busca;                // Busca: the query
  std::optional<std::string> de;    // Busca: first day, AAAA-MM-DD (UTC)
  std::optional<std::string> ate;   // Busca: last day, inclusive
  std::string ordem = "relevance";  // relevance | date | viewCount
  std::string idioma;               // relevanceLanguage
  std::string regiao;               // regionCode
  std::string canal;                // Canal: @handle, URL or UC… id
  std::string playlist;             // Playlist: id or URL
  std::vector<std::string> ids;     // Ids
  int64_t max = 200;                // most videos in all
};

// One request series of a day split: [publishedAfter, publishedBefore).
struct JanelaDia {
  std::string depois;
  std::string antes;
};
// One window per UTC day from `de` to `ate` (inclusive). ValueError for a bad
// date or a reversed window.
std::vector<JanelaDia> dias_da_janela(std::string_view de, std::string_view ate);

// How `channels.list` is asked for a channel: {"forHandle", "@nome"} or {"id", "UC…"}.
std::pair<std::string, std::string> consulta_de_canal(std::string_view canal);

// Units a listing may spend at most, before it runs.
int64_t estimar_cota_videos(const PedidoVideos& pedido);

// "PT1H2M3S" → 3723; unreadable → nullopt.
std::optional<int64_t> segundos_de_duracao(std::string_view iso);

// The videos' metadata in batches of 50, one row per video the API returned,
// in the order asked. Ids it does not return are left out.
RecordTable metadados_videos(const std::vector<std::string>& video_ids, std::string_view api_key,
                             double timeout = 30.0);

// The video list the request describes; `parametros_fonte` receives what the
// source records (the query and every parameter, the ids not found).
RecordTable listar_videos(const PedidoVideos& pedido, std::string_view api_key, Object& parametros_fonte,
                          double timeout = 30.0);

}  // namespace corvela
