#pragma once
// The API's refusals said for what they are. A video whose comments are off
// or that is gone is an outcome of that video, and a run goes on with the
// next one; an exhausted quota stops the run where its checkpoint can resume;
// only a refused key is a problem of the key.
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/value.h"

namespace corvela {

inline constexpr std::string_view SITUACAO_COMENTARIOS_DESATIVADOS = "comentários desativados";
inline constexpr std::string_view SITUACAO_VIDEO_INDISPONIVEL = "vídeo indisponível";

enum class FalhaYoutube { ComentariosDesativados, VideoIndisponivel, Cota, Chave, Outra };

// The kind of a refused call. `sobre_video`: the call asked for one video's
// comments, where `forbidden` means a private video rather than the key.
FalhaYoutube classificar_falha_youtube(long status, const Value& corpo, bool sobre_video);

// A video that has no comments to give; `situacao` is one of the two above.
struct FalhaDeVideo : RuntimeError {
  FalhaDeVideo(std::string video, std::string_view estado)
      : RuntimeError("O vídeo " + video + " não pôde ser coletado: " + std::string(estado) + "."),
        video_id(std::move(video)), situacao(estado) {}
  std::string video_id;
  std::string situacao;
};

// The daily quota (or the rate limit) ran out during a call.
struct CotaEsgotada : RuntimeError {
  explicit CotaEsgotada(std::string_view contexto)
      : RuntimeError("A cota diária da YouTube Data API se esgotou durante " + std::string(contexto) + ".") {}
};

// What a run that stopped on the quota tells the researcher: the units it
// spent and when the quota comes back, in local time.
std::string relato_de_cota_esgotada(const CotaEsgotada& falha, int64_t unidades);

// Raises the exception that fits a refused call made for `contexto`.
[[noreturn]] void lancar_falha_youtube(long status, const Value& corpo, std::string_view contexto,
                                       const std::string& video_id = "");

}  // namespace corvela
