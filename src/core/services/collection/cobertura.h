#pragma once
// How complete a collection is, video by video: the comments the API said a
// video had when it was collected against the rows the project holds. Reviewers
// ask why a corpus has fewer comments than the site displays; this is the answer.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"

namespace corvela {

inline constexpr std::string_view SITUACAO_COMPLETA = "completa";
inline constexpr std::string_view SITUACAO_PARCIAL = "parcial";
inline constexpr std::string_view SITUACAO_INTERROMPIDA = "interrompida";
// At least this share of the expected comments makes a video complete: the
// API's count includes comments held for review or removed since.
inline constexpr double FRACAO_COMPLETA = 0.98;

struct CoberturaVideo {
  std::string video_id;
  std::string titulo;
  std::optional<int64_t> esperados;  // statistics.commentCount (replies included)
  int64_t coletados = 0;             // top-level comments held
  int64_t respostas_esperadas = 0;   // sum of the held threads' totalReplyCount
  int64_t respostas_coletadas = 0;
  std::string situacao;
};

// What was known of each video when it was collected.
struct EsperadoVideo {
  std::string titulo;
  std::optional<int64_t> comentarios;
};

// One line per video of `videos`, in that order. `comentarios` holds the
// collection's rows (columns video_id, tipo, respostas); `desfechos` the
// videos that gave no rows for a reason (comments off, unavailable,
// interrupted), which is then their state.
std::vector<CoberturaVideo> calcular_cobertura(const RecordTable& comentarios, const std::vector<std::string>& videos,
                                               const std::map<std::string, EsperadoVideo>& esperados,
                                               const std::map<std::string, std::string>& desfechos);

// "completa" only when every video is; else "interrompida" when one was
// interrupted; else "parcial".
std::string situacao_da_coleta(const std::vector<CoberturaVideo>& linhas);

// As stored and printed: {"videos": [...], "totais": {...}, "situacao": ...}.
Object cobertura_como_objeto(const std::vector<CoberturaVideo>& linhas);
// The per-video lines as JSON objects (counts as integers, unknown as null).
List linhas_de_cobertura(const std::vector<CoberturaVideo>& linhas);

}  // namespace corvela
