/*
 * Answers requests in the style of the YouTube Data API v3 from videos, playlists and channels
 * held in memory. Every registered route leads to `tratar`, which logs the request, looks for an
 * injected failure and otherwise lets `responder` pick the function that builds the body. Those
 * functions refuse a request by throwing `Erro`, which `tratar` turns into error JSON. Tests
 * change the same state from outside the server's threads, so one mutex guards it. `iniciar`
 * publishes the server's address in an environment variable, and the destructor removes it.
 */
#include "fake_youtube.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "common/json_text.h"
#include "common/value.h"
#include "servidor_local.h"

namespace corvela::teste {

// Gives the first value under that name, and an empty string when the parameter is absent; `tem`
// tells absent from empty.
std::string PedidoFalso::parametro(const std::string& nome) const {
  for (const auto& [n, v] : parametros)
    if (n == nome) return v;
  return "";
}

bool PedidoFalso::tem(const std::string& nome) const {
  for (const auto& p : parametros)
    if (p.first == nome) return true;
  return false;
}

// Sets the fields shared by the error kinds; the two builders below start from it and then change
// `tipo`.
FalhaFalsa FalhaFalsa::http(std::string recurso, int status, std::string motivo) {
  FalhaFalsa f;
  f.recurso = std::move(recurso);
  f.status = status;
  f.motivo = std::move(motivo);
  return f;
}

FalhaFalsa FalhaFalsa::nao_json(std::string recurso, int status) {
  FalhaFalsa f = http(std::move(recurso), status);
  f.tipo = Tipo::CorpoNaoJson;
  return f;
}

// The HTTP status says success while the body carries an error, for clients that must look beyond
// the status line.
FalhaFalsa FalhaFalsa::erro_em_sucesso(std::string recurso, std::string mensagem) {
  FalhaFalsa f = http(std::move(recurso), 200, "processingFailure");
  f.tipo = Tipo::ErroEmSucesso;
  f.mensagem = std::move(mensagem);
  return f;
}

// Not an error by itself: after the wait, `tratar` answers the request as usual.
FalhaFalsa FalhaFalsa::atraso(std::string recurso, int ms) {
  FalhaFalsa f;
  f.tipo = Tipo::Atraso;
  f.recurso = std::move(recurso);
  f.atraso_ms = ms;
  return f;
}

// Narrows the failure to requests where this parameter has this value. An absent parameter reads
// as empty, so an empty `v` also matches requests without it. Returns the object so that calls can
// be chained.
FalhaFalsa& FalhaFalsa::quando(std::string nome, std::string v) {
  parametro = std::move(nome);
  valor = std::move(v);
  return *this;
}

// Counts from 1 and counts just the requests that match the failure's resource and parameter.
FalhaFalsa& FalhaFalsa::no(int n_esimo) {
  no_pedido = n_esimo;
  return *this;
}

// Zero means no upper limit; the failure still waits for its `no_pedido`-th matching request.
FalhaFalsa& FalhaFalsa::sempre() {
  vezes = 0;
  return *this;
}

// Cuts or pads the tag to 11 bytes: "abc" gets eight underscores. Tags that agree in their first
// 11 bytes give the same id.
std::string id_video(const std::string& tag) {
  std::string id = tag.substr(0, 11);
  id.resize(11, '_');
  return id;
}

namespace {

// Thrown by the functions that build answers and caught in `tratar`. It does not derive from
// std::exception, so a handler for that type would miss it.
struct Erro {
  int status;
  std::string motivo;
  std::string mensagem;
};

// The machine-readable reason sits in the first entry of `errors`, while the message appears both
// there and at the top level.
Value corpo_de_erro(int status, const std::string& motivo, const std::string& mensagem) {
  return Object{
      {"error",
       Object{{"code", status},
              {"message", mensagem},
              {"errors", List{Object{{"message", mensagem}, {"domain", "youtube.api"}, {"reason", motivo}}}}}}};
}

// Looks for `nome` as a whole item of a comma-separated list. In "snippet,replies", the first item
// spans 0 to 7 and the next starts at 8, so "replies" is found but "snip" is not.
bool contem_parte(const std::string& part, const std::string& nome) {
  size_t inicio = 0;
  while (inicio <= part.size()) {
    // `find` gives npos on the last item; the minimum turns that into the end of the string, and
    // the next start then passes it and ends the loop.
    size_t fim = std::min(part.find(',', inicio), part.size());
    if (part.compare(inicio, fim - inicio, nome) == 0) return true;
    inicio = fim + 1;
  }
  return false;
}

// Goes through the source one character at a time, so the ampersand of an entity already written
// is not escaped again.
std::string escapar_html(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// maxResults: the API's default when absent; out of range is refused.
size_t tamanho_pagina(const PedidoFalso& p, size_t padrao, size_t maximo) {
  if (!p.tem("maxResults")) return padrao;
  // Text that is not a number reads as 0 and is refused by the same range check as an explicit 0.
  long n = std::strtol(p.parametro("maxResults").c_str(), nullptr, 10);
  if (n < 1 || static_cast<size_t>(n) > maximo) throw Erro{400, "invalidParameter", "Invalid value for maxResults."};
  return static_cast<size_t>(n);
}

// Reads the tokens that `envelope` writes: "pag20" means start at item 20, and no token means the
// first page.
size_t inicio_pagina(const PedidoFalso& p) {
  std::string token = p.parametro("pageToken");
  if (token.empty()) return 0;
  if (token.rfind("pag", 0) != 0) throw Erro{400, "invalidPageToken", "Invalid page token."};
  return std::stoul(token.substr(3));
}

// One page of `total` items from `inicio`: the range and the next token.
Object envelope(const std::string& kind, size_t total, size_t inicio, size_t tamanho, List itens) {
  Object corpo{{"kind", kind}, {"etag", "etag-falsa"}};
  // With 45 items and pages of 20, the pages starting at 0 and 20 carry "pag20" and "pag40". At
  // 40, the sum of 60 is past the total, so no token is written and the client stops.
  if (inicio + tamanho < total) corpo.set("nextPageToken", "pag" + std::to_string(inicio + tamanho));
  // `totalResults` counts the whole list, not the items on this page.
  corpo.set("pageInfo",
            Object{{"totalResults", static_cast<int64_t>(total)}, {"resultsPerPage", static_cast<int64_t>(tamanho)}});
  corpo.set("items", std::move(itens));
  return corpo;
}

// An empty `parent_id` marks a top-level comment, which gets no `parentId` field.
Value snippet_comentario(const ComentarioFalso& c, const std::string& video_id, const std::string& formato,
                         const std::string& parent_id) {
  Object s{{"channelId", "UCcanal"}, {"videoId", video_id}};
  // Just the display text depends on the format; `textOriginal` keeps the raw text, or is left out
  // when the comment asks for that.
  s.set("textDisplay", formato == "html" ? escapar_html(c.texto) : c.texto);
  if (!c.sem_texto_original) s.set("textOriginal", c.texto);
  if (!parent_id.empty()) s.set("parentId", parent_id);
  s.set("authorDisplayName", c.autor);
  s.set("authorProfileImageUrl", "https://exemplo.invalid/foto.jpg");
  if (!c.canal_autor.empty()) s.set("authorChannelId", Object{{"value", c.canal_autor}});
  s.set("canRate", true);
  s.set("viewerRating", "none");
  s.set("likeCount", c.curtidas);
  s.set("publishedAt", c.publicado);
  s.set("updatedAt", c.atualizado);
  return s;
}

Value recurso_comentario(const ComentarioFalso& c, const std::string& video_id, const std::string& formato,
                         const std::string& parent_id) {
  return Object{{"kind", "youtube#comment"},
                {"etag", "etag-" + c.id},
                {"id", c.id},
                {"snippet", snippet_comentario(c, video_id, formato, parent_id)}};
}

// The thread shares its id with its top-level comment, which is also the id `comments` expects as
// `parentId`.
Value recurso_thread(const ThreadFalsa& t, const VideoFalso& v, const std::string& part, const std::string& formato) {
  Object thread{{"kind", "youtube#commentThread"}, {"etag", "etag-" + t.principal.id}, {"id", t.principal.id}};
  if (contem_parte(part, "snippet"))
    thread.set("snippet", Object{{"channelId", v.channel_id},
                                 {"videoId", v.id},
                                 {"topLevelComment", recurso_comentario(t.principal, v.id, formato, "")},
                                 {"canReply", true},
                                 {"totalReplyCount", static_cast<int64_t>(t.respostas.size())},
                                 {"isPublic", true}});
  // At most `respostas_inline` replies are embedded, while `totalReplyCount` above gives them all.
  // With 8 replies and a limit of 5, the client sees 5 and has to ask `comments` for the rest. A
  // thread without replies has no `replies` member.
  if (contem_parte(part, "replies") && !t.respostas.empty()) {
    List inline_;
    for (size_t i = 0; i < t.respostas.size() && i < t.respostas_inline; ++i)
      inline_.push_back(recurso_comentario(t.respostas[i], v.id, formato, t.principal.id));
    thread.set("replies", Object{{"comments", std::move(inline_)}});
  }
  return thread;
}

Value recurso_video(const VideoFalso& v, const std::string& part) {
  Object item{{"kind", "youtube#video"}, {"etag", "etag-" + v.id}, {"id", v.id}};
  if (contem_parte(part, "snippet")) {
    List tags;
    for (const auto& t : v.tags) tags.push_back(t);
    item.set("snippet",
             Object{{"publishedAt", v.publicado},
                    {"channelId", v.channel_id},
                    {"title", v.titulo},
                    {"description", v.descricao},
                    {"thumbnails", Object{{"default", Object{{"url", "https://img.invalid/" + v.id + "/default.jpg"}}},
                                          {"high", Object{{"url", "https://img.invalid/" + v.id + "/hq.jpg"}}}}},
                    {"channelTitle", v.canal},
                    {"tags", std::move(tags)},
                    {"categoryId", "27"}});
  }
  if (contem_parte(part, "contentDetails"))
    item.set("contentDetails", Object{{"duration", v.duracao}, {"dimension", "2d"}, {"definition", "hd"}});
  if (contem_parte(part, "statistics")) {
    // Counts each top-level comment and its replies: two threads with three replies each give 8.
    // Like the other statistics, it is sent as a string.
    int64_t comentarios = 0;
    for (const auto& t : v.threads) comentarios += 1 + static_cast<int64_t>(t.respostas.size());
    item.set("statistics", Object{{"viewCount", std::to_string(v.visualizacoes)},
                                  {"likeCount", std::to_string(v.curtidas)},
                                  {"favoriteCount", "0"},
                                  {"commentCount", std::to_string(comentarios)}});
  }
  if (contem_parte(part, "status"))
    item.set("status", Object{{"uploadStatus", "processed"}, {"privacyStatus", "public"}});
  return item;
}

// Samples with links, an e-mail address, a mention, an emoji and accents, to exercise text
// handling. `gerar_video` indexes them modulo 5, so that number and the array's size change
// together.
const char* const TEXTOS[] = {
    "Ótimo vídeo, aprendi muito sobre o tema! Veja https://exemplo.com.br/artigo",
    "Não concordo com a análise, faltou falar da educação pública 😅",
    "Alguém sabe onde encontro os dados? Escrevam para contato@exemplo.org",
    "@canal parabéns pelo conteúdo, ação e reflexão são necessárias",
    "Isso é um absurdo… a pesquisa mostra outra coisa, vejam a fonte",
};

}  // namespace

// Everything the handlers and the tests share. `falhas` and `contagem_falhas` are parallel, with
// entry i of one belonging to entry i of the other, so both are changed together under `trava`.
struct FakeYoutube::Estado {
  ServidorLocal local;
  mutable std::mutex trava;
  std::map<std::string, VideoFalso> videos;
  std::map<std::string, std::vector<std::string>> playlists;
  std::vector<std::string> ordem_videos;  // as added: the order search answers in
  std::vector<CanalFalso> canais;
  std::set<std::string> playlists_sem_detalhes;
  std::string chave = CHAVE_VALIDA;
  std::vector<FalhaFalsa> falhas;
  std::vector<int> contagem_falhas;  // matching requests seen, per failure
  std::vector<PedidoFalso> pedidos;
  // Atomic because the delay loop in `tratar` reads it without holding `trava`.
  std::atomic<bool> encerrando{false};

  void tratar(const std::string& recurso, const httplib::Request& req, httplib::Response& res);
  std::optional<FalhaFalsa> falha_para(const PedidoFalso& p);
  Value responder(const std::string& recurso, const PedidoFalso& p);
  Value playlist_items(const PedidoFalso& p);
  Value comment_threads(const PedidoFalso& p);
  Value comments(const PedidoFalso& p);
  Value videos_(const PedidoFalso& p);
  Value search(const PedidoFalso& p);
  Value channels(const PedidoFalso& p);
};

// Returns the first injected failure due for this request. The caller holds `trava`, since the
// counters change here. A failure that fires ends the search, so those after it do not count this
// request.
std::optional<FalhaFalsa> FakeYoutube::Estado::falha_para(const PedidoFalso& p) {
  for (size_t i = 0; i < falhas.size(); ++i) {
    const FalhaFalsa& f = falhas[i];
    if (!f.recurso.empty() && f.recurso != p.recurso) continue;
    if (!f.parametro.empty() && p.parametro(f.parametro) != f.valor) continue;
    int n = ++contagem_falhas[i];
    // With `no_pedido` 2 and `vezes` 1, the first match passes, the second fails (2 < 3) and the
    // third passes again.
    if (n >= f.no_pedido && (f.vezes == 0 || n < f.no_pedido + f.vezes)) return f;
  }
  return std::nullopt;
}

// Works in two locked steps, logging and choosing a failure, then building the answer, with any
// delay between them so that other requests and the test can go on.
void FakeYoutube::Estado::tratar(const std::string& recurso, const httplib::Request& req, httplib::Response& res) {
  PedidoFalso pedido{recurso, {}, req.target};
  for (const auto& [nome, valor] : req.params) pedido.parametros.emplace_back(nome, valor);
  std::optional<FalhaFalsa> falha;
  {
    std::lock_guard<std::mutex> g(trava);
    // Logged before any check, so requests that fail or are refused still show up in `pedidos`.
    pedidos.push_back(pedido);
    // This is a copy, so `limpar_falhas` may run during the delay without affecting this request.
    falha = falha_para(pedido);
  }
  if (falha && falha->tipo == FalhaFalsa::Tipo::Atraso) {
    auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(falha->atraso_ms);
    // Sleeps in 10 ms steps to notice `encerrando`; otherwise the destructor could have to wait
    // out a long delay.
    while (std::chrono::steady_clock::now() < fim && !encerrando)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Dropping the failure lets the delayed request go on to its normal answer.
    falha.reset();
  }
  if (falha) {
    switch (falha->tipo) {
      case FalhaFalsa::Tipo::CorpoNaoJson:
        res.status = falha->status;
        res.set_content("<html><body>Erro do servidor</body></html>", "text/html");
        return;
      case FalhaFalsa::Tipo::ErroEmSucesso:
        // The body reports code 400 although the HTTP status is 200; that mismatch is the point of
        // this kind.
        res.status = 200;
        res.set_content(json_armazenado(corpo_de_erro(400, falha->motivo, falha->mensagem)), "application/json");
        return;
      default:
        res.status = falha->status;
        res.set_content(json_armazenado(corpo_de_erro(falha->status, falha->motivo, falha->mensagem)),
                        "application/json");
        return;
    }
  }
  try {
    Value corpo;
    {
      // Held while the answer is built, because the functions called by `responder` keep
      // references and pointers into the shared containers.
      std::lock_guard<std::mutex> g(trava);
      // The checks run in order: missing key, wrong key, missing `part`. A request with several of
      // these problems reports the first, before its resource is looked at.
      if (pedido.parametro("key").empty()) throw Erro{403, "forbidden", "The request is missing a valid API key."};
      if (pedido.parametro("key") != chave)
        throw Erro{400, "keyInvalid", "API key not valid. Please pass a valid API key."};
      if (pedido.parametro("part").empty()) throw Erro{400, "required", "No filter selected."};
      corpo = responder(recurso, pedido);
    }
    res.status = 200;
    res.set_content(json_armazenado(corpo), "application/json; charset=UTF-8");
  } catch (const Erro& e) {
    res.status = e.status;
    res.set_content(json_armazenado(corpo_de_erro(e.status, e.motivo, e.mensagem)), "application/json");
  }
}

// `i18nLanguages` is the one registered route without a test here, so it falls through to the
// fixed language list.
Value FakeYoutube::Estado::responder(const std::string& recurso, const PedidoFalso& p) {
  if (recurso == "playlistItems") return playlist_items(p);
  if (recurso == "commentThreads") return comment_threads(p);
  if (recurso == "comments") return comments(p);
  if (recurso == "videos") return videos_(p);
  if (recurso == "search") return search(p);
  if (recurso == "channels") return channels(p);
  List linguas{Object{{"kind", "youtube#i18nLanguage"},
                      {"etag", "e1"},
                      {"id", "pt-BR"},
                      {"snippet", Object{{"hl", "pt-BR"}, {"name", "Português (Brasil)"}}}},
               Object{{"kind", "youtube#i18nLanguage"},
                      {"etag", "e2"},
                      {"id", "en"},
                      {"snippet", Object{{"hl", "en"}, {"name", "Inglês"}}}}};
  return Object{{"kind", "youtube#i18nLanguageListResponse"}, {"etag", "etag-falsa"}, {"items", std::move(linguas)}};
}

Value FakeYoutube::Estado::playlist_items(const PedidoFalso& p) {
  auto it = playlists.find(p.parametro("playlistId"));
  if (it == playlists.end()) throw Erro{404, "playlistNotFound", "The playlist cannot be found."};
  const auto& entradas = it->second;
  size_t inicio = inicio_pagina(p), tamanho = tamanho_pagina(p, 5, 50);
  List itens;
  // A start at or past the end gives an empty page rather than an error.
  for (size_t i = inicio; i < entradas.size() && i < inicio + tamanho; ++i) {
    const std::string& vid = entradas[i];
    auto v = videos.find(vid);
    // A playlist may name videos that were not added; they get a made-up title.
    std::string titulo = v != videos.end() ? v->second.titulo : "Vídeo " + vid;
    Object detalhes;
    // An empty id stands for an entry without a usable video: `contentDetails` stays empty, while
    // `resourceId` still carries the empty id.
    if (!vid.empty()) detalhes = Object{{"videoId", vid}, {"videoPublishedAt", "2023-12-01T10:00:00Z"}};
    itens.push_back(Object{{"kind", "youtube#playlistItem"},
                           {"etag", "etag-item"},
                           {"id", "item" + std::to_string(i)},
                           {"snippet", Object{{"publishedAt", "2024-02-01T12:00:00Z"},
                                              {"channelId", "UCcanal"},
                                              {"title", titulo},
                                              {"playlistId", it->first},
                                              {"position", static_cast<int64_t>(i)},
                                              {"resourceId", Object{{"kind", "youtube#video"}, {"videoId", vid}}}}},
                           {"contentDetails", std::move(detalhes)}});
    // Removes the whole member, unlike the empty object above, so clients can be tested against
    // both shapes.
    if (playlists_sem_detalhes.count(it->first)) itens.back().as_object().erase("contentDetails");
  }
  return envelope("youtube#playlistItemListResponse", entradas.size(), inicio, tamanho, std::move(itens));
}

Value FakeYoutube::Estado::comment_threads(const PedidoFalso& p) {
  auto it = videos.find(p.parametro("videoId"));
  if (it == videos.end())
    throw Erro{404, "videoNotFound", "The video identified by the videoId parameter could not be found."};
  const VideoFalso& v = it->second;
  // Checked before `privado`: a video with both flags reports `commentsDisabled`. Both use status
  // 403, so the reason is what tells them apart.
  if (v.comentarios_desativados) throw Erro{403, "commentsDisabled", "The video has disabled comments."};
  if (v.privado) throw Erro{403, "forbidden", "The video is private."};
  size_t inicio = inicio_pagina(p), tamanho = tamanho_pagina(p, 20, 100);
  // HTML is the default, so a client that wants unescaped display text has to ask for another
  // format.
  std::string formato = p.tem("textFormat") ? p.parametro("textFormat") : "html";
  List itens;
  for (size_t i = inicio; i < v.threads.size() && i < inicio + tamanho; ++i)
    itens.push_back(recurso_thread(v.threads[i], v, p.parametro("part"), formato));
  return envelope("youtube#commentThreadListResponse", v.threads.size(), inicio, tamanho, std::move(itens));
}

// Searches the threads of all videos for the parent id. A comment without replies gives an empty
// page; the 404 is for an id that heads no thread.
Value FakeYoutube::Estado::comments(const PedidoFalso& p) {
  std::string pai = p.parametro("parentId");
  for (const auto& [id, v] : videos) {
    for (const auto& t : v.threads) {
      if (t.principal.id != pai) continue;
      size_t inicio = inicio_pagina(p), tamanho = tamanho_pagina(p, 20, 100);
      std::string formato = p.tem("textFormat") ? p.parametro("textFormat") : "html";
      List itens;
      for (size_t i = inicio; i < t.respostas.size() && i < inicio + tamanho; ++i)
        itens.push_back(recurso_comentario(t.respostas[i], v.id, formato, pai));
      return envelope("youtube#commentListResponse", t.respostas.size(), inicio, tamanho, std::move(itens));
    }
  }
  throw Erro{404, "commentNotFound", "The comment could not be found."};
}

// Unknown and private ids are skipped without an error, so a client asking for three ids may get
// two items and must match them by id.
Value FakeYoutube::Estado::videos_(const PedidoFalso& p) {
  List itens;
  std::string ids = p.parametro("id");
  size_t inicio = 0;
  while (inicio <= ids.size()) {
    size_t fim = std::min(ids.find(',', inicio), ids.size());
    auto v = videos.find(ids.substr(inicio, fim - inicio));
    if (v != videos.end() && !v->second.privado) itens.push_back(recurso_video(v->second, p.parametro("part")));
    inicio = fim + 1;
  }
  size_t n = itens.size();
  // The total equals the page size, so no next-page token is written.
  return envelope("youtube#videoListResponse", n, 0, n, std::move(itens));
}

// Filters by title and date, then pages through the matches. An empty `q` matches every title, and
// the title comparison is case-sensitive.
Value FakeYoutube::Estado::search(const PedidoFalso& p) {
  if (p.parametro("type") != "video") throw Erro{400, "invalidParameter", "Only type=video is served here."};
  const std::string q = p.parametro("q"), depois = p.parametro("publishedAfter"),
                    antes = p.parametro("publishedBefore");
  std::vector<const VideoFalso*> achados;
  // Follows the order of addition, since the map would give id order. The start date is inclusive
  // and the end date exclusive, so two adjoining periods do not both return the same video.
  for (const auto& id : ordem_videos) {
    const VideoFalso& v = videos.at(id);
    // ISO-8601 instants in UTC compare as text.
    if (v.titulo.find(q) == std::string::npos || (!depois.empty() && v.publicado < depois) ||
        (!antes.empty() && v.publicado >= antes))
      continue;
    achados.push_back(&v);
  }
  size_t inicio = inicio_pagina(p), tamanho = tamanho_pagina(p, 5, 50);
  List itens;
  for (size_t i = inicio; i < achados.size() && i < inicio + tamanho; ++i)
    itens.push_back(Object{{"kind", "youtube#searchResult"},
                           {"etag", "etag-busca"},
                           {"id", Object{{"kind", "youtube#video"}, {"videoId", achados[i]->id}}}});
  return envelope("youtube#searchListResponse", achados.size(), inicio, tamanho, std::move(itens));
}

// A channel matches by exact id or exact handle and is listed once even if both fit; no match
// gives an empty list, not an error.
Value FakeYoutube::Estado::channels(const PedidoFalso& p) {
  List itens;
  for (const auto& c : canais)
    if ((p.tem("id") && p.parametro("id") == c.id) || (p.tem("forHandle") && p.parametro("forHandle") == c.handle))
      itens.push_back(Object{{"kind", "youtube#channel"},
                             {"etag", "etag-canal"},
                             {"id", c.id},
                             {"contentDetails", Object{{"relatedPlaylists", Object{{"uploads", c.envios}}}}}});
  size_t n = itens.size();
  return envelope("youtube#channelListResponse", n, 0, n, std::move(itens));
}

// Registers the routes without starting the server, so content can be prepared first and the
// environment stays untouched until `iniciar`.
FakeYoutube::FakeYoutube() : estado_(std::make_unique<Estado>()) {
  auto& s = estado_->local.servidor();
  for (const char* recurso :
       {"playlistItems", "commentThreads", "comments", "i18nLanguages", "videos", "search", "channels"}) {
    // The handler captures its own copy of the name, since it runs long after this loop ends.
    std::string nome = recurso;
    s.Get("/youtube/v3/" + nome,
          [this, nome](const httplib::Request& req, httplib::Response& res) { estado_->tratar(nome, req, res); });
  }
}

FakeYoutube::~FakeYoutube() {
  // Set before stopping, so that a handler in the middle of a delay leaves its loop early. The
  // state outlives the server because it is destroyed after this body.
  estado_->encerrando = true;
  estado_->local.parar();
  unsetenv("CORVELALAB_YOUTUBE_API_BASE");
}

void FakeYoutube::iniciar() {
  estado_->local.iniciar();
  // Set after the start, so the variable names a server already started; it replaces any value
  // present before.
  setenv("CORVELALAB_YOUTUBE_API_BASE", base().c_str(), 1);
}

std::string FakeYoutube::base() const { return estado_->local.base(); }

void FakeYoutube::adicionar_video(VideoFalso video) {
  std::lock_guard<std::mutex> g(estado_->trava);
  // Copied before the video is moved below, because the id is still needed as the key.
  std::string id = video.id;
  // Adding a known id again replaces the video but keeps its place in search results, with no
  // duplicate entry.
  if (!estado_->videos.count(id)) estado_->ordem_videos.push_back(id);
  estado_->videos[id] = std::move(video);
}

// Builds predictable content: the same arguments give the same video. Ids show their position, so
// reply 1 of thread 0 in "v" is "v-c0.r1".
VideoFalso& FakeYoutube::gerar_video(const std::string& id, size_t n_threads, size_t respostas_por_thread) {
  VideoFalso v;
  v.id = id;
  for (size_t i = 0; i < n_threads; ++i) {
    ThreadFalsa t;
    t.principal.id = id + "-c" + std::to_string(i);
    t.principal.texto = std::string(TEXTOS[i % 5]) + " #" + std::to_string(i);
    // There are 97 authors, so thread 97 repeats the author of thread 0 and large samples contain
    // people who comment more than once.
    t.principal.autor = "Pessoa " + std::to_string(i % 97);
    t.principal.canal_autor = "UCpessoa" + std::to_string(i % 97);
    t.principal.curtidas = static_cast<int64_t>(i % 13);
    for (size_t r = 0; r < respostas_por_thread; ++r) {
      ComentarioFalso c;
      c.id = t.principal.id + ".r" + std::to_string(r);
      // The shift by one gives a reply a different text and author from its parent: in thread 0,
      // reply 0 uses text 1 and "Pessoa 1".
      c.texto = std::string(TEXTOS[(i + r + 1) % 5]) + " (resposta " + std::to_string(r) + ")";
      c.autor = "Pessoa " + std::to_string((i + r + 1) % 97);
      c.canal_autor = "UCpessoa" + std::to_string((i + r + 1) % 97);
      t.respostas.push_back(std::move(c));
    }
    v.threads.push_back(std::move(t));
  }
  std::lock_guard<std::mutex> g(estado_->trava);
  if (!estado_->videos.count(id)) estado_->ordem_videos.push_back(id);
  // The reference points into the map and stays valid as other videos are added. It is used after
  // the lock is released, so changes through it belong before the requests that read them.
  return estado_->videos[id] = std::move(v);
}

// As in `gerar_video`, the reference outlives the lock; an unknown id throws instead of creating
// an empty video.
VideoFalso& FakeYoutube::video(const std::string& id) {
  std::lock_guard<std::mutex> g(estado_->trava);
  auto it = estado_->videos.find(id);
  if (it == estado_->videos.end()) throw std::out_of_range("vídeo falso desconhecido: " + id);
  return it->second;
}

// Replaces a playlist with the same id. The video ids are not checked, so unknown and empty ones
// can be listed on purpose.
void FakeYoutube::adicionar_playlist(const std::string& id, std::vector<std::string> videos) {
  std::lock_guard<std::mutex> g(estado_->trava);
  estado_->playlists[id] = std::move(videos);
}

void FakeYoutube::omitir_detalhes_da_playlist(const std::string& id) {
  std::lock_guard<std::mutex> g(estado_->trava);
  estado_->playlists_sem_detalhes.insert(id);
}

void FakeYoutube::adicionar_canal(CanalFalso canal) {
  std::lock_guard<std::mutex> g(estado_->trava);
  estado_->canais.push_back(std::move(canal));
}

void FakeYoutube::definir_chave_valida(std::string chave) {
  std::lock_guard<std::mutex> g(estado_->trava);
  estado_->chave = std::move(chave);
}

// Adds to both vectors to keep them aligned. Counting starts at zero here, so earlier requests do
// not count towards `no_pedido`.
void FakeYoutube::injetar(FalhaFalsa falha) {
  std::lock_guard<std::mutex> g(estado_->trava);
  estado_->falhas.push_back(std::move(falha));
  estado_->contagem_falhas.push_back(0);
}

void FakeYoutube::limpar_falhas() {
  std::lock_guard<std::mutex> g(estado_->trava);
  estado_->falhas.clear();
  estado_->contagem_falhas.clear();
}

// Returns a copy, so the caller can inspect it while new requests keep arriving.
std::vector<PedidoFalso> FakeYoutube::pedidos() const {
  std::lock_guard<std::mutex> g(estado_->trava);
  return estado_->pedidos;
}

std::vector<PedidoFalso> FakeYoutube::pedidos_de(const std::string& recurso) const {
  std::vector<PedidoFalso> filtrados;
  // Iterates over the copy returned by `pedidos`, so moving entries out leaves the log intact.
  for (auto& p : pedidos())
    if (p.recurso == recurso) filtrados.push_back(std::move(p));
  return filtrados;
}

// Empties the log alone; the failure counters keep their values, so a pending failure still fires
// at its original turn.
void FakeYoutube::limpar_pedidos() {
  std::lock_guard<std::mutex> g(estado_->trava);
  estado_->pedidos.clear();
}

}  // namespace corvela::teste
