// Requests to the YouTube Data API v3, its error messages and the key test.
#include "common/errors.h"
#include "common/json_text.h"
#include "common/unicode.h"
#include "platform/endereco_servico.h"
#include "services/auditoria/auditoria.h"
#include "services/collection/cota_youtube.h"
#include "services/collection/youtube.h"

namespace corvela {

// Sends GET requests to the YouTube Data API and turns its refusals into messages for the user.
// consultar_video and testar_chave_api both go through consultar_api_youtube, which adds the key,
// counts the quota units and parses the body. It does not judge the HTTP status: callers check it
// and can build their text with _mensagem_erro_youtube. The base address is asked for again on
// each request.
std::string youtube_api_base() {
  return endereco_de_servico("CORVELALAB_YOUTUBE_API_BASE", std::string(YOUTUBE_API_BASE_PADRAO).c_str());
}

RespostaYoutube consultar_api_youtube(std::string_view recurso, Parametros parametros, std::string_view api_key,
                                      double timeout) {
  parametros.emplace_back("key", std::string(api_key));
  // Units are counted before the request goes out, so a call that then fails in transport has been
  // counted too.
  contar_unidades(recurso);
  HttpResposta http = http_get(youtube_api_base() + "/youtube/v3/" + std::string(recurso), parametros, {}, timeout);
  RespostaYoutube resposta{http.status, Object{}};
  // Only the parsing is guarded. A body that is not JSON, such as an HTML error page, leaves the
  // empty object in place and the status intact, while an HttpFalha from http_get passes to the
  // caller.
  try {
    resposta.corpo = ler_json(http.corpo);
  } catch (const ValueError&) {
  }
  return resposta;
}

RespostaYoutube consultar_video(std::string_view video_id, std::string_view api_key, std::string_view partes,
                                double timeout) {
  return consultar_api_youtube("videos", {{"part", std::string(partes)}, {"id", std::string(video_id)}}, api_key,
                               timeout);
}

namespace {

// Collects the `reason` texts under error.errors. A payload of another shape gives an empty list,
// and entries without a text reason are skipped.
std::vector<std::string> motivos_de_erro(const Value& payload) {
  std::vector<std::string> motivos;
  const Value& erros = payload["error"]["errors"];
  if (!erros.is_list()) return motivos;
  for (const Value& e : erros.as_list())
    if (e.is_object() && e["reason"].is_text()) motivos.push_back(e["reason"].as_text());
  return motivos;
}

bool cota_excedida(const Value& payload) {
  for (const auto& m : motivos_de_erro(payload))
    if (m == "quotaExceeded" || m == "dailyLimitExceeded") return true;
  return false;
}

}  // namespace

// Quota is tested before the status because the API reports quotaExceeded with a 403, which would
// otherwise read as a key or permission problem.
std::string _mensagem_erro_youtube(long status, const Value& payload, std::string_view contexto) {
  std::string ctx(contexto);
  if (cota_excedida(payload))
    return "A cota diária foi excedida durante " + ctx +
           ". Verifique o projeto associado à chave e tente novamente mais tarde.";
  if (status == 401 || status == 403)
    return "A API não autorizou " + ctx + ". Verifique a chave, a API habilitada e as permissões do projeto.";
  if (status == 404) return "O recurso solicitado não foi encontrado durante " + ctx + ".";
  return "Não foi possível " + ctx + ". A API respondeu com status HTTP " + std::to_string(status) + ".";
}

std::pair<bool, std::string> testar_chave_api(const std::optional<std::string>& api_key, double timeout) {
  std::string chave = api_key ? aparar(*api_key) : std::string();
  // Measured after trimming; a key under 20 characters is turned down without spending a request.
  if (comprimento(chave) < 20) return {false, "Chave ausente ou incompleta."};
  try {
    RespostaYoutube r = consultar_api_youtube("i18nLanguages", {{"part", "snippet"}, {"hl", "pt-BR"}}, chave, timeout);
    if (r.status < 400) {
      registrar_operacao("api", "chave testada com sucesso");
      return {true, "Chave válida. Conexão realizada com sucesso com a YouTube Data API v3."};
    }
    registrar_operacao("api", "teste recusado: HTTP " + std::to_string(r.status));
    // Separates a spent quota from a refused key, since the key itself may still be right.
    if (cota_excedida(r.corpo))
      return {false, "Cota diária excedida. A chave pode estar correta, mas o projeto atingiu o limite de uso."};
    return {false, "Chave inválida ou não autorizada pela YouTube Data API v3."};
  } catch (const HttpFalha& f) {
    // Both handlers fall through to the same connection message below; only the log entry tells
    // the two cases apart.
    registrar_operacao("api", "falha de conexão: " + f.tipo);
  } catch (const std::exception&) {
    registrar_operacao("api", "falha de conexão: erro inesperado");
  }
  return {false, "Falha de conexão. Verifique sua internet e tente novamente."};
}

}  // namespace corvela
