#pragma once
// YouTube sources and the Data API v3 client: links and identifiers, playlist
// listing, comment collection and the key test. Stateless; every call blocks
// for its HTTP requests, so callers run it on a worker thread.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"
#include "platform/http_client.h"
#include "services/corpus_colunas.h"

namespace corvela {

// The hosts the link parser recognises (after a leading "www." is removed).
inline constexpr std::string_view HOST_YOUTUBE_CURTO = "youtu.be";
inline constexpr std::string_view HOST_YOUTUBE_PRINCIPAL = "youtube.com";
inline constexpr std::string_view HOST_YOUTUBE_MOVEL = "m.youtube.com";

// The API's public address; CORVELALAB_YOUTUBE_API_BASE (scheme, host and port)
// replaces it, e.g. to point the program at a local server.
inline constexpr std::string_view YOUTUBE_API_BASE_PADRAO = "https://www.googleapis.com";
std::string youtube_api_base();

struct IdentificadoresYoutube {
  std::optional<std::string> video_id;
  std::optional<std::string> playlist_id;
};

// A pasted link or bare identifier → video and/or playlist. ValueError when
// neither is found.
IdentificadoresYoutube interpretar_url_youtube(std::string_view valor);

// Playlist entries {video_id, titulo, posicao, data_inclusao,
// data_publicacao_video}, one per distinct video, in playlist order.
std::vector<Object> listar_videos_playlist(std::string_view playlist_id, std::string_view api_key,
                                           double timeout = 30.0, int64_t max_videos = 50);

// Top-level comments and, optionally, their replies of each video, at most
// `limite` rows a video, as a table with exactly COLUNAS_CORPUS.
RecordTable coletar_comentarios(const std::vector<std::string>& video_ids, int64_t limite,
                                const std::optional<std::string>& api_key, bool incluir_respostas = true,
                                double timeout = 30.0, int64_t max_videos = 50, int64_t max_total = 10000);

// A collection of several videos: the rows, and each video that gave none
// because of what it is (comments off, unavailable) with that outcome; an
// exhausted quota (CotaEsgotada) or a refused key still stops the call.
struct ColetaDeVideos {
  RecordTable tabela;
  std::map<std::string, std::string> situacoes;
};
ColetaDeVideos coletar_videos(const std::vector<std::string>& video_ids, int64_t limite,
                              const std::optional<std::string>& api_key, bool incluir_respostas = true,
                              double timeout = 30.0, int64_t max_videos = 50, int64_t max_total = 10000);

// Replies of one comment as received (objects with `id` and `snippet`), at most
// `limite`, skipping the ids in `ignorar_ids`.
std::vector<Value> _listar_respostas_paginadas(std::string_view parent_id, std::string_view api_key, int64_t limite,
                                               double timeout = 30.0, const std::set<std::string>& ignorar_ids = {});

// A count as the API or a stored cell gives it (an integer, a real or its
// digits as text); missing, empty or unreadable is 0.
int64_t contagem_de(const Value& v);

// (valid, message); never throws.
std::pair<bool, std::string> testar_chave_api(const std::optional<std::string>& api_key, double timeout = 15.0);

// The user's message for a refused API call in `contexto`.
std::string _mensagem_erro_youtube(long status, const Value& payload, std::string_view contexto);

// One GET on the API: `recurso` is the name after /youtube/v3/, the key goes
// as `key`. A body that is not JSON reads as an empty object. Transport
// failures raise HttpFalha.
struct RespostaYoutube {
  long status = 0;
  Value corpo;
};
RespostaYoutube consultar_api_youtube(std::string_view recurso, Parametros parametros, std::string_view api_key,
                                      double timeout = 30.0);

// The `videos` resource for one video (metadata, statistics, …).
RespostaYoutube consultar_video(std::string_view video_id, std::string_view api_key,
                                std::string_view partes = "snippet,statistics,contentDetails,status",
                                double timeout = 30.0);

}  // namespace corvela
