// The methodological test run's own calls to the YouTube Data API: the key
// check, the video's metadata and the separate collection of comments.
#include <algorithm>
#include <set>

#include "common/errors.h"
#include "common/json_text.h"
#include "services/collection/youtube.h"
#include "services/teste_metodologico/teste_metodologico_interno.h"

namespace corvela::ensaio {

namespace {

// Sends the run's requests through one function that adds the key, turns failures into user
// messages and returns parsed JSON, from which the metadata row and the comment table are built.
// The collection walks the pages of threads, appending each top-level comment followed by its
// replies to a single table. Two counters, one for top-level comments and one for replies, limit
// it separately. Replies missing from a thread are fetched by the shared YouTube module instead.
// Rows are filled by position, so this column order and linha_comentario must change together.
const std::vector<std::string> COLUNAS_BRUTAS = {"comment_id",      "video_id",         "texto", "texto_original",
                                                 "data_publicacao", "data_atualizacao", "autor", "autor_channel_id",
                                                 "curtidas",        "respostas",        "tipo"};

// Anything that is not text becomes an empty string. The callers rely on it: a null page token
// ends the paging and a null thumbnail address leads to the fallback.
std::string texto_de(const Value& v) { return v.is_text() ? v.as_text() : std::string(); }

std::vector<Value> linha_comentario(const Value& comentario, const std::string& video_id, const Value& respostas,
                                    const char* tipo) {
  const Value& s = comentario["snippet"];
  // The displayed text stands in when the original one is null. The same value fills both text
  // columns at this stage; they part ways when the table is cleaned.
  Value texto = s["textOriginal"].is_null() ? Value(s["textDisplay"]) : s["textOriginal"];
  return {Value(comentario["id"]),
          Value(video_id),
          texto,
          texto,
          Value(s["publishedAt"]),
          Value(s["updatedAt"]),
          Value(s["authorDisplayName"]),
          Value(s["authorChannelId"]["value"]),
          Value(s["likeCount"]),
          respostas,
          Value(tipo)};
}

// A real number loses its fraction, and anything else, numeric text included, counts as 0. A null
// reply total therefore causes no extra request.
int64_t inteiro(const Value& v) {
  if (v.is_int()) return v.as_int();
  if (v.is_real()) return static_cast<int64_t>(v.as_real());
  return 0;
}

// The replies of one thread: those that came inside it, then the missing ones
// fetched page by page, never more than the video's remaining allowance.
std::vector<Value> respostas_da_thread(const Value& thread, std::string_view api_key, int64_t restantes) {
  std::vector<Value> respostas;
  // Replies that came inside the thread are not cut to the allowance here; the caller's loop stops
  // at the limit.
  if (thread["replies"]["comments"].is_list()) respostas = thread["replies"]["comments"].as_list();
  const int64_t total = inteiro(thread["snippet"]["totalReplyCount"]);
  // Asks for more when the thread reports more replies than it carried. With a total of 8 and 5
  // carried, an allowance of 3 sets the limit to 3 and an allowance of 20 sets it to 8. The ids
  // already held are passed along as received.
  if (total > static_cast<int64_t>(respostas.size()) && restantes > 0) {
    std::set<std::string> recebidas;
    for (const Value& r : respostas) recebidas.insert(texto_de(r["id"]));
    std::vector<Value> extras =
        _listar_respostas_paginadas(texto_de(thread["id"]), api_key, std::min(restantes, total), 30.0, recebidas);
    respostas.insert(respostas.end(), extras.begin(), extras.end());
  }
  return respostas;
}

}  // namespace

Value _chamada_api(std::string_view recurso, Parametros parametros, std::string_view api_key, std::string_view etapa) {
  const std::string durante(etapa);
  // `parametros` is the function's own copy, so the key is not added to a list the caller still
  // holds.
  parametros.emplace_back("key", std::string(api_key));
  HttpResposta http;
  try {
    http = http_get(youtube_api_base() + "/youtube/v3/" + std::string(recurso), parametros, {}, 30.0);
  } catch (const HttpFalha& f) {
    // Only the kind of failure: the address carries the key.
    throw RuntimeError("Falha de conexão durante " + durante + ": " + f.tipo);
  }
  // 403 and 404 have messages of their own and must be tested before the general check for 400 and
  // above, which would otherwise take them.
  if (http.status == 403)
    throw RuntimeError("A API recusou a solicitação durante " + durante +
                       ". Verifique a chave, as permissões e a cota diária.");
  if (http.status == 404) throw RuntimeError("O vídeo não foi encontrado ou não está disponível para esta conta.");
  if (http.status >= 400)
    throw RuntimeError("A API retornou HTTP " + std::to_string(http.status) + " durante " + durante + ".");
  Value corpo;
  try {
    corpo = ler_json(http.corpo);
  } catch (const ValueError&) {
    throw RuntimeError("A API devolveu uma resposta inválida durante " + durante + ".");
  }
  // An answer can have a status below 400 and still carry an error object. The API's own message
  // is shown when it is non-empty text, otherwise a general one naming the step.
  if (corpo.is_object() && corpo.as_object().contains("error")) {
    const Value& mensagem = corpo["error"]["message"];
    if (mensagem.is_text() && !mensagem.as_text().empty()) throw RuntimeError(mensagem.as_text());
    throw RuntimeError("Erro da API durante " + durante + ".");
  }
  return corpo;
}

RecordTable metadados_video(const Value& resposta, const std::string& video_id) {
  const Value& itens = resposta["items"];
  // An answer without items is treated like a 404 and gives the same message.
  if (!itens.is_list() || itens.as_list().empty())
    throw RuntimeError("O vídeo não foi encontrado ou não está disponível para esta conta.");
  const Value& item = itens.as_list().front();
  const Value& s = item["snippet"];
  const Value& e = item["statistics"];
  std::string tags;
  if (s["tags"].is_list())
    for (const Value& t : s["tags"].as_list()) tags += (tags.empty() ? "" : "; ") + texto_de(t);
  std::string miniatura = texto_de(s["thumbnails"]["high"]["url"]);
  if (miniatura.empty()) miniatura = texto_de(s["thumbnails"]["default"]["url"]);
  Object linha{{"video_id", video_id},
               {"titulo", Value(s["title"])},
               {"canal", Value(s["channelTitle"])},
               {"channel_id", Value(s["channelId"])},
               {"data_publicacao", Value(s["publishedAt"])},
               {"descricao", Value(s["description"])},
               {"duracao", Value(item["contentDetails"]["duration"])},
               {"categoria_id", Value(s["categoryId"])},
               {"tags", tags},
               {"visualizacoes", Value(e["viewCount"])},
               {"curtidas", Value(e["likeCount"])},
               {"comentarios_api", Value(e["commentCount"])},
               {"status", Value(item["status"]["privacyStatus"])},
               {"miniatura_url", miniatura}};
  return RecordTable::from_records({linha});
}

ColetaSeparada _coletar_separado(const std::string& video_id, std::string_view api_key, int64_t max_comentarios,
                                 int64_t max_respostas, bool coletar_respostas) {
  ColetaSeparada coleta{RecordTable(COLUNAS_BRUTAS)};
  std::string pagina;
  // A limit of 0 or less skips the loop: no request is made and the table comes back with its
  // columns and no rows.
  while (coleta.principais < max_comentarios) {
    Parametros parametros{{"part", coletar_respostas ? "snippet,replies" : "snippet"},
                          {"videoId", video_id},
                          {"maxResults", std::to_string(std::min<int64_t>(100, max_comentarios - coleta.principais))},
                          {"textFormat", "plainText"}};
    if (!pagina.empty()) parametros.emplace_back("pageToken", pagina);
    Value resposta = _chamada_api("commentThreads", std::move(parametros), api_key, ETAPA_COMENTARIOS);
    const Value& itens = resposta["items"];
    // An empty first page is an error, but once a comment has been collected it is simply the end
    // of the list.
    if (!itens.is_list() || itens.as_list().empty()) {
      if (coleta.principais == 0)
        throw RuntimeError("Nenhum comentário encontrado ou os comentários estão desativados.");
      break;
    }
    for (const Value& thread : itens.as_list()) {
      if (coleta.principais >= max_comentarios) break;
      const Value& snippet = thread["snippet"];
      Value principal = snippet["topLevelComment"];
      // The id is set on a copy of the comment, so the row carries the thread's id, the same one
      // its replies are requested with.
      if (principal.is_object()) principal.as_object().set("id", Value(thread["id"]));
      coleta.brutos.append_row(linha_comentario(principal, video_id, Value(snippet["totalReplyCount"]), "principal"));
      ++coleta.principais;
      if (!coletar_respostas) continue;
      // The allowance is shared by the whole video: with a limit of 300 and 290 replies stored,
      // this thread may add 10. Once it is used up, later threads still add their top-level
      // comment, but no replies are requested for them.
      for (const Value& r : respostas_da_thread(thread, api_key, max_respostas - coleta.respostas)) {
        if (coleta.respostas >= max_respostas) break;
        coleta.brutos.append_row(linha_comentario(r, video_id, Value(), "resposta"));
        ++coleta.respostas;
      }
    }
    pagina = texto_de(resposta["nextPageToken"]);
    if (pagina.empty()) break;
  }
  // Types are inferred once, when the rows of all pages are in the table.
  coleta.brutos.inferir_dtypes();
  return coleta;
}

}  // namespace corvela::ensaio
