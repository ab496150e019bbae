// Playlist listing and comment collection over the YouTube Data API v3.
#include "services/collection/youtube.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

#include "common/celula.h"
#include "common/errors.h"
#include "common/unicode.h"
#include "services/auditoria/auditoria.h"
#include "services/collection/falhas_youtube.h"

namespace corvela {

namespace {

// Collects YouTube comments into one table of corpus rows and lists the videos of a playlist.
// coletar_videos checks the key, the ids and the limits before the first request, then
// coletar_video pages through the threads of each video and calls _listar_respostas_paginadas when
// a thread reports more replies than came with it. Every paged loop hands the token of one answer
// to the next request and stops when no token comes back. A FalhaDeVideo costs one video its rows;
// other exceptions leave coletar_videos and end the whole collection.
const std::string_view PLACEHOLDERS_DE_CHAVE[] = {"insira_sua_chave_aqui", "coloque_sua_chave_aqui"};

// A field as received; absent or null becomes empty text.
Value campo(const Value& v) { return v.is_null() ? Value("") : v; }

// Null becomes empty text, so callers can test a missing id or token with empty().
std::string texto_de(const Value& v) { return v.is_null() ? std::string() : _texto(v); }

// Returns a reference into `corpo`, or to a static empty list when `items` is missing or not a
// list. The body must outlive the reference, so callers keep the response in a variable while they
// loop.
const List& itens_de(const Value& corpo) {
  static const List vazia;
  const Value& itens = corpo["items"];
  return itens.is_list() ? itens.as_list() : vazia;
}

std::string proxima_pagina(const Value& corpo) { return texto_de(corpo["nextPageToken"]); }

// The first request of a series has no token yet and goes out without pageToken.
void anexar_token(Parametros& parametros, const std::string& token) {
  if (!token.empty()) parametros.emplace_back("pageToken", token);
}

// Text of a comment snippet: textOriginal, else textDisplay, else empty.
Value texto_do_comentario(const Value& snippet) {
  // An empty textOriginal counts as missing, so textDisplay still gets its turn.
  const Value& original = snippet["textOriginal"];
  if (original.truthy()) return original;
  return campo(snippet["textDisplay"]);
}

// `comentario_pai` is the thread's top-level comment for a reply, empty for a
// top-level comment: the reply's parentId, else the thread it came in.
std::vector<Value> linha_de_comentario(const Value& id, const std::string& video_id, const Value& snippet,
                                       Value respostas, const char* tipo, const std::string& thread_id = "") {
  Value pai("");
  // A reply without its own parentId falls back to the thread id, so it never loses its link to
  // the thread. Top-level rows keep an empty parent.
  if (!thread_id.empty()) pai = texto_de(snippet["parentId"]).empty() ? Value(thread_id) : snippet["parentId"];
  Value texto = texto_do_comentario(snippet);
  // The values carry no column names, so their order must follow COLUNAS_CORPUS, from which
  // coletar_videos builds the table. The text fills two neighbouring columns with the same value.
  return {campo(id),
          Value(video_id),
          texto,
          texto,
          campo(snippet["authorDisplayName"]),
          campo(snippet["authorChannelId"]["value"]),
          campo(snippet["publishedAt"]),
          campo(snippet["updatedAt"]),
          campo(snippet["likeCount"]),
          std::move(respostas),
          Value(tipo),
          std::move(pai)};
}

// Trims before comparing, so a placeholder or blank key with stray spaces is refused too. The
// trimmed key is returned, and that is the one to send.
std::string validar_chave(const std::optional<std::string>& api_key) {
  std::string chave = api_key ? aparar(*api_key) : std::string();
  bool placeholder = std::find(std::begin(PLACEHOLDERS_DE_CHAVE), std::end(PLACEHOLDERS_DE_CHAVE), chave) !=
                     std::end(PLACEHOLDERS_DE_CHAVE);
  if (chave.empty() || placeholder)
    throw ValueError("Configure uma chave válida da YouTube Data API v3 no arquivo .env.");
  return chave;
}

// Trims each id, drops blanks and keeps the first of any duplicates in the order given: {" a",
// "b", "a", ""} gives {"a", "b"}. Running before validar_limites, it keeps repeats from counting
// against the limits.
std::vector<std::string> normalizar_videos(const std::vector<std::string>& video_ids) {
  std::vector<std::string> videos;
  std::unordered_set<std::string> vistos;
  for (const auto& v : video_ids) {
    std::string id = aparar(v);
    if (!id.empty() && vistos.insert(id).second) videos.push_back(std::move(id));
  }
  return videos;
}

// The zero check has to stay first, since the last test divides by n_videos. Integer division
// rounds down without loosening the limit: with 3 videos and max_total 10000 the quotient is 3333,
// so limite 3333 passes (9999 rows) and 3334 is refused (10002).
void validar_limites(size_t n_videos, int64_t limite, int64_t max_videos, int64_t max_total) {
  if (n_videos == 0) throw ValueError("Informe pelo menos um ID de vídeo.");
  if (limite < 1) throw ValueError("O limite por vídeo deve ser maior que zero.");
  if (max_videos < 1 || max_total < 1) throw ValueError("Os limites de coleta precisam ser maiores que zero.");
  if (static_cast<int64_t>(n_videos) > max_videos)
    throw ValueError("A coleta foi limitada a " + std::to_string(max_videos) +
                     " vídeos por execução para proteger a cota diária.");
  // videos × limite > max_total, written as a division so that it cannot overflow.
  if (limite > max_total / static_cast<int64_t>(n_videos))
    throw ValueError("A coleta foi limitada a " + std::to_string(max_total) +
                     " comentários estimados por execução. Reduza o limite por vídeo ou a quantidade de vídeos.");
}

RespostaYoutube pagina_de_threads(const std::string& video_id, const std::string& chave, bool incluir_respostas,
                                  int64_t pedir, const std::string& token, double timeout) {
  Parametros parametros = {{"part", incluir_respostas ? "snippet,replies" : "snippet"},
                           {"videoId", video_id},
                           {"maxResults", std::to_string(pedir)},
                           {"textFormat", "plainText"}};
  anexar_token(parametros, token);
  RespostaYoutube r;
  // The transport failure is rethrown as a RuntimeError, which coletar_videos does not catch:
  // losing the connection ends the whole collection instead of marking one video.
  try {
    r = consultar_api_youtube("commentThreads", std::move(parametros), chave, timeout);
  } catch (const HttpFalha&) {
    throw RuntimeError("Falha de comunicação ao coletar o vídeo " + video_id +
                       ". Verifique a internet e tente novamente.");
  }
  std::string contexto = "coletar comentários do vídeo " + video_id;
  if (r.status >= 400) lancar_falha_youtube(r.status, r.corpo, contexto, video_id);
  // An error object can also arrive under a status below 400; it is then handled as a 400, so its
  // body is not read as a page without threads.
  if (r.corpo.is_object() && r.corpo.as_object().contains("error"))
    lancar_falha_youtube(400, r.corpo, contexto, video_id);
  return r;
}

// One video's rows, at most `limite`, appended to `tabela`.
void coletar_video(RecordTable& tabela, const std::string& video_id, int64_t limite, const std::string& chave,
                   bool incluir_respostas, double timeout) {
  // Counts rows, not threads: top-level comments and replies draw on the same limite.
  int64_t contagem = 0;
  std::string token;
  // A thread the API repeats on a later page is stored once.
  std::unordered_set<std::string> threads_vistas;
  while (contagem < limite) {
    // Asks for no more threads than rows still wanted. With limite 250 and no replies, the pages
    // ask for 100, 100 and 50.
    RespostaYoutube r = pagina_de_threads(video_id, chave, incluir_respostas, std::min<int64_t>(100, limite - contagem),
                                          token, timeout);
    const List& threads = itens_de(r.corpo);
    for (const Value& thread : threads) {
      if (!threads_vistas.insert(texto_de(thread["id"])).second) continue;
      const Value& snippet = thread["snippet"];
      tabela.append_row(linha_de_comentario(thread["id"], video_id, snippet["topLevelComment"]["snippet"],
                                            campo(snippet["totalReplyCount"]), "principal"));
      // The limit is tested after each row, so a thread that fills it ends the video before its
      // replies are looked at.
      if (++contagem >= limite) return;
      if (!incluir_respostas) continue;

      // Replies delivered with the thread come first, and their ids are kept so that the paged
      // request does not bring them in again.
      std::vector<Value> respostas;
      std::set<std::string> inline_ids;
      if (const Value& inl = thread["replies"]["comments"]; inl.is_list()) {
        for (const Value& c : inl.as_list()) {
          respostas.push_back(c);
          inline_ids.insert(texto_de(c["id"]));
        }
      }
      int64_t total = contagem_de(snippet["totalReplyCount"]);
      int64_t n_inline = static_cast<int64_t>(respostas.size());
      // Replies already held that fill the limit make a further request useless.
      if (total > n_inline && contagem + n_inline < limite) {
        // The limit passed is the full total, not total minus the inline ones, and the loop below
        // does the final trimming. With limite 20, contagem 5, total 12 and 5 inline replies,
        // min(15, 12) = 12 is asked; the 5 known ids are skipped, the other 7 are added, and
        // contagem ends at 17.
        auto buscadas = _listar_respostas_paginadas(texto_de(thread["id"]), chave, std::min(limite - contagem, total),
                                                    timeout, inline_ids);
        respostas.insert(respostas.end(), buscadas.begin(), buscadas.end());
      }
      for (const Value& resposta : respostas) {
        tabela.append_row(linha_de_comentario(resposta["id"], video_id, resposta["snippet"], Value(""), "resposta",
                                              texto_de(thread["id"])));
        if (++contagem >= limite) return;
      }
    }
    token = proxima_pagina(r.corpo);
    // An empty page ends the video even if it carries a token, so the loop cannot run on without
    // gaining rows.
    if (threads.empty() || token.empty()) return;
  }
}

}  // namespace

// Reals are cut toward zero (3.9 gives 3), and NaN or infinity gives 0. For text, std::stoll
// throws when there is no leading number or it does not fit in 64 bits; the catch lets both fall
// through to 0.
int64_t contagem_de(const Value& v) {
  if (v.is_int()) return v.as_int();
  if (v.is_real() && std::isfinite(v.as_real())) return static_cast<int64_t>(v.as_real());
  if (v.is_text()) {
    try {
      return std::stoll(aparar(v.as_text()));
    } catch (const std::exception&) {
    }
  }
  return 0;
}

std::vector<Object> listar_videos_playlist(std::string_view playlist_id, std::string_view api_key, double timeout,
                                           int64_t max_videos) {
  std::string playlist = aparar(playlist_id);
  std::string chave = aparar(api_key);
  if (playlist.empty() || chave.empty())
    throw ValueError("Informe a playlist e configure a chave da YouTube Data API v3.");
  if (max_videos < 1) throw ValueError("O limite de vídeos da playlist deve ser maior que zero.");

  std::vector<Object> entradas;
  std::unordered_set<std::string> vistos;
  std::string token;
  // Each page asks for 50 items whatever max_videos is; the cut happens while the entries are
  // stored. An empty page with a token does not stop this loop.
  while (true) {
    Parametros parametros = {{"part", "snippet,contentDetails"}, {"playlistId", playlist}, {"maxResults", "50"}};
    anexar_token(parametros, token);
    RespostaYoutube r;
    try {
      r = consultar_api_youtube("playlistItems", std::move(parametros), chave, timeout);
    } catch (const HttpFalha& f) {
      throw RuntimeError("Falha de comunicação ao consultar a playlist: " + f.tipo + ".");
    }
    if (r.status >= 400) lancar_falha_youtube(r.status, r.corpo, "consultar a playlist");
    // Catches an error object sent with a status below 400, which would otherwise pass for an
    // empty playlist.
    if (const Value& erro = r.corpo["error"]; erro.truthy()) {
      const Value& detalhe = erro["message"];
      throw RuntimeError("A API recusou a consulta da playlist: " +
                         (detalhe.truthy() ? texto_de(detalhe) : std::string("erro desconhecido")));
    }
    for (const Value& item : itens_de(r.corpo)) {
      // Some answers carry the video only in the snippet's resourceId.
      std::string video_id = texto_de(item["contentDetails"]["videoId"]);
      if (video_id.empty()) video_id = texto_de(item["snippet"]["resourceId"]["videoId"]);
      // Items without a video id and repeated videos are skipped before they are stored, so they
      // do not use up max_videos. A repeated video keeps the position of its first entry.
      if (video_id.empty() || !vistos.insert(video_id).second) continue;
      entradas.push_back(Object{{"video_id", video_id},
                                {"titulo", campo(item["snippet"]["title"])},
                                {"posicao", campo(item["snippet"]["position"])},
                                {"data_inclusao", campo(item["snippet"]["publishedAt"])},
                                {"data_publicacao_video", campo(item["contentDetails"]["videoPublishedAt"])}});
      if (static_cast<int64_t>(entradas.size()) >= max_videos) return entradas;
    }
    token = proxima_pagina(r.corpo);
    if (token.empty()) return entradas;
  }
}

ColetaDeVideos coletar_videos(const std::vector<std::string>& video_ids, int64_t limite,
                              const std::optional<std::string>& api_key, bool incluir_respostas, double timeout,
                              int64_t max_videos, int64_t max_total) {
  std::string chave = validar_chave(api_key);
  std::vector<std::string> videos = normalizar_videos(video_ids);
  validar_limites(videos.size(), limite, max_videos, max_total);

  registrar_operacao("coleta", "início: vídeos=" + std::to_string(videos.size()) + ", limite=" +
                                   std::to_string(limite) + ", respostas=" + (incluir_respostas ? "True" : "False"));
  ColetaDeVideos coleta{RecordTable(COLUNAS_CORPUS), {}};
  for (const auto& video_id : videos) {
    // Row count before this video, the mark to return to if it fails.
    size_t antes = coleta.tabela.rows();
    try {
      coletar_video(coleta.tabela, video_id, limite, chave, incluir_respostas, timeout);
    } catch (const FalhaDeVideo& f) {
      // Rows of a video that failed after its first page are dropped with it.
      if (coleta.tabela.rows() > antes) {
        // Keeps the indices 0 to antes - 1. If 120 rows were there and the video added 100 before
        // failing, rows 0 to 119 stay and the earlier videos are untouched.
        std::vector<size_t> mantidas(antes);
        std::iota(mantidas.begin(), mantidas.end(), size_t{0});
        coleta.tabela = coleta.tabela.take(mantidas);
      }
      coleta.situacoes[video_id] = f.situacao;
      registrar_operacao("coleta", "vídeo " + video_id + ": " + f.situacao);
    }
  }
  // Types are inferred once, over the finished columns, and not at all for a table without rows.
  if (!coleta.tabela.empty()) coleta.tabela.inferir_dtypes();
  registrar_operacao("coleta", "fim: registros=" + std::to_string(coleta.tabela.rows()));
  return coleta;
}

// Returns the rows alone; a caller that must tell a failed video from one without comments needs
// the situacoes of coletar_videos.
RecordTable coletar_comentarios(const std::vector<std::string>& video_ids, int64_t limite,
                                const std::optional<std::string>& api_key, bool incluir_respostas, double timeout,
                                int64_t max_videos, int64_t max_total) {
  return coletar_videos(video_ids, limite, api_key, incluir_respostas, timeout, max_videos, max_total).tabela;
}

// Skipped ids do not count toward `limite`, so paging goes on until enough new replies are found
// or the pages run out. A limite of 0 or less returns an empty list without a request.
std::vector<Value> _listar_respostas_paginadas(std::string_view parent_id, std::string_view api_key, int64_t limite,
                                               double timeout, const std::set<std::string>& ignorar_ids) {
  std::vector<Value> respostas;
  std::string pai(parent_id);
  std::string token;
  while (static_cast<int64_t>(respostas.size()) < limite) {
    Parametros parametros = {{"part", "snippet"},
                             {"parentId", pai},
                             {"maxResults", std::to_string(std::min<int64_t>(100, limite - respostas.size()))},
                             {"textFormat", "plainText"}};
    anexar_token(parametros, token);
    RespostaYoutube r;
    try {
      r = consultar_api_youtube("comments", std::move(parametros), api_key, timeout);
    } catch (const HttpFalha&) {
      throw RuntimeError("Falha de comunicação ao coletar respostas do comentário " + pai + ".");
    }
    // An error object in the body is treated as a refusal even when the status is below 400.
    if (r.status >= 400 || r.corpo["error"].truthy())
      lancar_falha_youtube(r.status, r.corpo, "coletar respostas do comentário " + pai);
    const List& itens = itens_de(r.corpo);
    for (const Value& item : itens) {
      if (ignorar_ids.count(texto_de(item["id"]))) continue;
      respostas.push_back(item);
      if (static_cast<int64_t>(respostas.size()) >= limite) return respostas;
    }
    token = proxima_pagina(r.corpo);
    // As with threads, an empty page ends the series even when a token is present.
    if (itens.empty() || token.empty()) return respostas;
  }
  return respostas;
}

}  // namespace corvela
