/*
 * Maps a refused API answer to a kind of failure and then to an exception.
 * classificar_falha_youtube looks at the reasons in the body before the HTTP status, and
 * lancar_falha_youtube throws by that kind. Callers can thus tell a video's own outcome from a
 * quota stop.
 */
#include "services/collection/falhas_youtube.h"

#include <set>
#include <vector>

#include "services/collection/cota_youtube.h"
#include "services/collection/youtube.h"

namespace corvela {

namespace {

// A body without an error list gives no reasons, which leaves the decision to the status.
std::vector<std::string> motivos(const Value& corpo) {
  std::vector<std::string> lista;
  const Value& erros = corpo["error"]["errors"];
  if (!erros.is_list()) return lista;
  for (const Value& e : erros.as_list())
    if (e.is_object() && e["reason"].is_text()) lista.push_back(e["reason"].as_text());
  return lista;
}

bool algum(const std::vector<std::string>& lista, const std::set<std::string_view>& procurados) {
  for (const auto& m : lista)
    if (procurados.count(m)) return true;
  return false;
}

}  // namespace

// The order matters because different refusals share the status 403. A 403 with quotaExceeded is
// Cota, one with commentsDisabled concerns the video, and one with no known reason falls through
// to Chave. Testing the status first would report them all as key problems.
FalhaYoutube classificar_falha_youtube(long status, const Value& corpo, bool sobre_video) {
  const std::vector<std::string> m = motivos(corpo);
  if (algum(m, {"quotaExceeded", "dailyLimitExceeded", "rateLimitExceeded", "userRateLimitExceeded"}))
    return FalhaYoutube::Cota;
  if (algum(m, {"keyInvalid", "keyExpired", "accessNotConfigured", "ipRefererBlocked"})) return FalhaYoutube::Chave;
  if (algum(m, {"commentsDisabled"})) return FalhaYoutube::ComentariosDesativados;
  if (sobre_video && algum(m, {"videoNotFound", "forbidden", "processingFailure"}))
    return FalhaYoutube::VideoIndisponivel;
  if (status == 401 || status == 403) return FalhaYoutube::Chave;
  return FalhaYoutube::Outra;
}

std::string relato_de_cota_esgotada(const CotaEsgotada& falha, int64_t unidades) {
  return std::string(falha.what()) + " Unidades gastas nesta execução: " + std::to_string(unidades) +
         ". A cota renova à meia-noite do horário do Pacífico (" + renovacao_da_cota_local() +
         ", horário local); a coleta pode ser retomada pelo checkpoint.";
}

// The classification treats the call as being about a video when video_id is not empty.
void lancar_falha_youtube(long status, const Value& corpo, std::string_view contexto, const std::string& video_id) {
  switch (classificar_falha_youtube(status, corpo, !video_id.empty())) {
    case FalhaYoutube::Cota:
      throw CotaEsgotada(contexto);
    case FalhaYoutube::ComentariosDesativados:
      throw FalhaDeVideo(video_id, SITUACAO_COMENTARIOS_DESATIVADOS);
    case FalhaYoutube::VideoIndisponivel:
      throw FalhaDeVideo(video_id, SITUACAO_VIDEO_INDISPONIVEL);
    case FalhaYoutube::Chave:
      // The message is built as for a 403 whatever the real status, since a reason such as
      // keyInvalid can arrive with another one.
      throw RuntimeError(_mensagem_erro_youtube(403, corpo, contexto));
    case FalhaYoutube::Outra:
      break;
  }
  throw RuntimeError(_mensagem_erro_youtube(status, corpo, contexto));
}

}  // namespace corvela
