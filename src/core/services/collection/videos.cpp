/*
 * Resolves a request for videos into ids and then into a table of metadata. listar_videos
 * validates the request, ids_do_pedido picks the source (search, channel, playlist or given ids),
 * and metadados_videos asks for the details in batches. Calls made through consultar have
 * transport failures and refusals turned into exceptions there. The window and channel parsers are
 * shared helpers: the estimate counts the same days the search will walk through.
 */
#include "services/collection/videos.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <unordered_set>

#include "common/celula.h"
#include "common/errors.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "services/collection/cota_youtube.h"
#include "services/collection/falhas_youtube.h"
#include "services/collection/youtube.h"

namespace corvela {

namespace {

// Largest number of ids sent in one videos request.
constexpr size_t LOTE_VIDEOS = 50;

std::string hoje_utc() {
  std::time_t agora = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&agora, &tm);
  char b[12];
  std::strftime(b, sizeof b, "%Y-%m-%d", &tm);
  return b;
}

std::string texto_de(const Value& v) { return v.is_null() ? std::string() : _texto(v); }

// Returns a reference into corpo, so the body must outlive its use. The empty list is static so
// that it can be returned by reference too.
const List& itens_de(const Value& corpo) {
  static const List vazia;
  const Value& itens = corpo["items"];
  return itens.is_list() ? itens.as_list() : vazia;
}

// The API sends counts as strings; a hidden count is absent (null).
Value contagem(const Value& v) {
  if (v.is_int()) return v;
  if (!v.is_text()) return Value();
  try {
    return Value(static_cast<int64_t>(std::stoll(v.as_text())));
  } catch (const std::exception&) {
    return Value();
  }
}

RespostaYoutube consultar(std::string_view recurso, Parametros parametros, std::string_view chave, double timeout,
                          std::string_view contexto) {
  // Checks the body as well as the status, since an answer below 400 may still carry an error
  // object; that case is treated as a 400. No video id is passed on, so "forbidden" here is not
  // read as a private video.
  RespostaYoutube r;
  try {
    r = consultar_api_youtube(recurso, std::move(parametros), chave, timeout);
  } catch (const HttpFalha& f) {
    throw RuntimeError("Falha de comunicação ao " + std::string(contexto) + ": " + f.tipo + ".");
  }
  if (r.status >= 400) lancar_falha_youtube(r.status, r.corpo, contexto);
  if (r.corpo["error"].truthy()) lancar_falha_youtube(400, r.corpo, contexto);
  return r;
}

// Adds the ids of one answer's items (found at `caminho`) until `max`.
void juntar_ids(const Value& corpo, std::vector<std::string>& ids, std::unordered_set<std::string>& vistos, int64_t max,
                const std::vector<std::string_view>& caminho) {
  // An id is counted once across calls, because the caller keeps vistos between pages and days. An
  // item without an id is skipped.
  for (const Value& item : itens_de(corpo)) {
    const Value* v = &item;
    for (auto passo : caminho) v = &(*v)[passo];
    std::string id = texto_de(*v);
    if (id.empty() || !vistos.insert(id).second) continue;
    ids.push_back(std::move(id));
    if (static_cast<int64_t>(ids.size()) >= max) return;
  }
}

std::vector<std::string> ids_da_busca(const PedidoVideos& p, std::string_view chave, double timeout) {
  std::vector<JanelaDia> dias;
  // With a window, each day is searched as its own series of pages. Without one, a single empty
  // window stands in, and no date filter is sent.
  if (p.de || p.ate) dias = dias_da_janela(p.de.value_or(*p.ate), p.ate.value_or(hoje_utc()));
  if (dias.empty()) dias.push_back({});
  std::vector<std::string> ids;
  std::unordered_set<std::string> vistos;
  for (const JanelaDia& dia : dias) {
    std::string token;
    do {
      Parametros q = {{"part", "id"}, {"type", "video"}, {"q", p.busca}, {"order", p.ordem}, {"maxResults", "50"}};
      if (!dia.depois.empty()) q.insert(q.end(), {{"publishedAfter", dia.depois}, {"publishedBefore", dia.antes}});
      if (!p.idioma.empty()) q.emplace_back("relevanceLanguage", p.idioma);
      if (!p.regiao.empty()) q.emplace_back("regionCode", p.regiao);
      if (!token.empty()) q.emplace_back("pageToken", token);
      Value corpo = consultar("search", std::move(q), chave, timeout, "buscar vídeos").corpo;
      juntar_ids(corpo, ids, vistos, p.max, {"id", "videoId"});
      // Stops as soon as the maximum is reached, so no more searches are paid for. Days are asked
      // in order, and later ones may go unasked.
      if (static_cast<int64_t>(ids.size()) >= p.max) return ids;
      // A page without items ends the day even if it carries a token, which avoids paying for
      // further empty pages.
      token = itens_de(corpo).empty() ? std::string() : texto_de(corpo["nextPageToken"]);
    } while (!token.empty());
  }
  return ids;
}

std::vector<std::string> ids_da_playlist(const std::string& playlist, std::string_view chave, int64_t max,
                                         double timeout) {
  std::vector<std::string> ids;
  for (const Object& entrada : listar_videos_playlist(playlist, chave, timeout, max))
    ids.push_back(texto_de(entrada.get("video_id")));
  return ids;
}

// A channel's videos are read through its uploads playlist, which the channels call names. An
// unknown channel gives no items, hence no playlist and a ValueError.
std::string playlist_de_envios(const PedidoVideos& p, std::string_view chave, double timeout) {
  auto [campo, valor] = consulta_de_canal(p.canal);
  Value corpo =
      consultar("channels", {{"part", "contentDetails"}, {campo, valor}}, chave, timeout, "consultar o canal").corpo;
  const List& itens = itens_de(corpo);
  std::string envios =
      itens.empty() ? std::string() : texto_de(itens[0]["contentDetails"]["relatedPlaylists"]["uploads"]);
  if (envios.empty()) throw ValueError("Canal não encontrado: " + p.canal + ".");
  return envios;
}

std::vector<std::string> ids_do_pedido(const PedidoVideos& p, std::string_view chave, double timeout) {
  switch (p.origem) {
    case OrigemVideos::Busca:
      return ids_da_busca(p, chave, timeout);
    case OrigemVideos::Canal:
      return ids_da_playlist(playlist_de_envios(p, chave, timeout), chave, p.max, timeout);
    case OrigemVideos::Playlist: {
      IdentificadoresYoutube ids = interpretar_url_youtube(p.playlist);
      if (!ids.playlist_id) throw ValueError("Informe uma playlist válida.");
      return ids_da_playlist(*ids.playlist_id, chave, p.max, timeout);
    }
    case OrigemVideos::Ids:
      break;
  }
  // Ids may be given as addresses. Those that yield no video id are dropped silently, and repeats
  // keep their first position.
  std::vector<std::string> ids;
  std::unordered_set<std::string> vistos;
  for (const auto& valor : p.ids) {
    std::string id = interpretar_url_youtube(valor).video_id.value_or("");
    if (!id.empty() && vistos.insert(id).second) ids.push_back(std::move(id));
  }
  return ids;
}

// The values must follow the order of COLUNAS_VIDEOS, because they are matched to columns by
// position. A duration that cannot be read stays null.
std::vector<Value> linha_de_video(const Value& item, const std::string& coletado_em) {
  const Value& sn = item["snippet"];
  const Value& st = item["statistics"];
  std::string id = texto_de(item["id"]);
  std::string tags;
  if (const Value& t = sn["tags"]; t.is_list())
    for (const Value& tag : t.as_list()) tags += (tags.empty() ? "" : "; ") + texto_de(tag);
  // The audio language is preferred; the default language is used when it is absent.
  std::string idioma = texto_de(sn["defaultAudioLanguage"]);
  if (idioma.empty()) idioma = texto_de(sn["defaultLanguage"]);
  std::optional<int64_t> duracao = segundos_de_duracao(texto_de(item["contentDetails"]["duration"]));
  return {Value(id),
          Value(texto_de(sn["title"])),
          Value(texto_de(sn["channelId"])),
          Value(texto_de(sn["channelTitle"])),
          Value(texto_de(sn["publishedAt"])),
          duracao ? Value(*duracao) : Value(),
          contagem(st["viewCount"]),
          contagem(st["likeCount"]),
          contagem(st["commentCount"]),
          Value(idioma),
          Value(texto_de(sn["categoryId"])),
          Value(tags),
          Value("https://www.youtube.com/watch?v=" + id),
          Value(coletado_em)};
}

}  // namespace

const std::vector<std::string>& COLUNAS_VIDEOS() {
  static const std::vector<std::string> colunas = {
      "video_id", "titulo",      "canal_id", "canal",        "publicado_em", "duracao_s", "visualizacoes",
      "curtidas", "comentarios", "idioma",   "categoria_id", "tags",         "url",       "coletado_em"};
  return colunas;
}

// Both ends are included: 2024-01-30 to 2024-02-01 gives three windows, the first from
// 2024-01-30T00:00:00Z to 2024-01-31T00:00:00Z. Equal dates give one window.
std::vector<JanelaDia> dias_da_janela(std::string_view de, std::string_view ate) {
  auto dia = [](std::string_view texto) {
    std::tm tm{};
    std::string s(texto);
    // The length check rejects unpadded dates such as 2024-1-5, which strptime alone would accept.
    if (s.size() != 10 || !strptime(s.c_str(), "%Y-%m-%d", &tm))
      throw ValueError("Data inválida: \"" + s + "\". Use AAAA-MM-DD.");
    return timegm(&tm);
  };
  std::time_t inicio = dia(de), fim = dia(ate);
  if (fim < inicio) throw ValueError("A data final vem antes da inicial.");
  auto iso = [](std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char b[24];
    std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(b);
  };
  std::vector<JanelaDia> dias;
  // Dates are taken as UTC, where no daylight saving shifts a day, so a fixed step of 86400
  // seconds lands on each midnight.
  for (std::time_t t = inicio; t <= fim; t += 86400) dias.push_back({iso(t), iso(t + 86400)});
  return dias;
}

std::pair<std::string, std::string> consulta_de_canal(std::string_view canal) {
  std::string valor = aparar(canal);
  for (std::string_view prefixo : {"https://", "http://"})
    if (valor.starts_with(prefixo)) valor = valor.substr(prefixo.size());
  for (std::string_view host : {"www.youtube.com/", "m.youtube.com/", "youtube.com/"})
    if (valor.starts_with(host)) valor = valor.substr(host.size());
  valor = valor.substr(0, valor.find_first_of("/?#"));
  if (valor.empty()) throw ValueError("Informe o canal (@nome, endereço ou identificador UC…).");
  if (valor.starts_with("UC") && valor.size() == 24) return {"id", valor};
  // The original text is searched again, because valor was cut at the first slash: for
  // "youtube.com/channel/ID" it holds just "channel".
  std::string resto = aparar(canal);
  for (std::string_view marca : {"/channel/", "/c/", "/user/"}) {
    size_t p = resto.find(marca);
    if (p == std::string::npos) continue;
    std::string nome = resto.substr(p + marca.size());
    nome = nome.substr(0, nome.find_first_of("/?#"));
    if (marca == "/channel/") return {"id", nome};
    // Custom and legacy names answer as handles today.
    return {"forHandle", "@" + nome};
  }
  return {"forHandle", valor.starts_with("@") ? valor : "@" + valor};
}

int64_t estimar_cota_videos(const PedidoVideos& p) {
  // Rounds up to pages of 50: a maximum of 120 gives (120 + 49) / 50 = 3.
  const int64_t paginas = std::max<int64_t>(1, (p.max + 49) / 50);
  switch (p.origem) {
    case OrigemVideos::Busca: {
      int64_t dias =
          (p.de || p.ate)
              ? static_cast<int64_t>(dias_da_janela(p.de.value_or(*p.ate), p.ate.value_or(hoje_utc())).size())
              : 1;
      // Each day's series takes a page, and every further page holds 50 videos.
      return custo_cota("search") * (dias + paginas - 1) + paginas;
    }
    case OrigemVideos::Canal:
      // One channel lookup, then a listing page and a metadata batch for each 50 videos: 7 units
      // for a maximum of 120.
      return 1 + 2 * paginas;
    case OrigemVideos::Playlist:
      return 2 * paginas;
    case OrigemVideos::Ids:
      break;
  }
  return std::max<int64_t>(1, (static_cast<int64_t>(p.ids.size()) + 49) / 50);
}

// Adds number and unit pairs: "PT1H2M10S" gives 3600 + 120 + 10 = 3730. A unit without a number,
// an unknown unit or a number left at the end gives nullopt.
std::optional<int64_t> segundos_de_duracao(std::string_view iso) {
  if (!iso.starts_with("P")) return std::nullopt;
  int64_t total = 0, numero = 0;
  bool tem_numero = false, em_tempo = false;
  for (char c : iso.substr(1)) {
    if (c >= '0' && c <= '9') {
      numero = numero * 10 + (c - '0');
      tem_numero = true;
      continue;
    }
    if (c == 'T') {
      em_tempo = true;
      continue;
    }
    if (!tem_numero) return std::nullopt;
    // "M" means minutes after the "T" and months before it. Months have no fixed length in
    // seconds, so they are refused.
    int64_t fator = c == 'W'   ? 604800
                    : c == 'D' ? 86400
                    : c == 'H' ? 3600
                    : c == 'S' ? 1
                    : c == 'M' ? (em_tempo ? 60 : -1)
                               : -1;
    if (fator < 0) return std::nullopt;
    total += numero * fator;
    numero = 0;
    tem_numero = false;
  }
  return tem_numero ? std::nullopt : std::optional<int64_t>(total);
}

// Sends 120 ids as batches of 50, 50 and 20. Ids the API does not return get no row, so the table
// may be shorter than the list, and callers match rows by video_id. The collection time is taken
// once and shared by the rows.
RecordTable metadados_videos(const std::vector<std::string>& video_ids, std::string_view api_key, double timeout) {
  RecordTable tabela(COLUNAS_VIDEOS());
  const std::string coletado_em = agora_iso();
  for (size_t inicio = 0; inicio < video_ids.size(); inicio += LOTE_VIDEOS) {
    size_t fim = std::min(video_ids.size(), inicio + LOTE_VIDEOS);
    std::string lote;
    for (size_t i = inicio; i < fim; ++i) lote += (lote.empty() ? "" : ",") + video_ids[i];
    Value corpo =
        consultar("videos", {{"part", "snippet,statistics,contentDetails"}, {"id", lote}, {"maxResults", "50"}},
                  api_key, timeout, "consultar os vídeos")
            .corpo;
    // The answer's order is the API's; the list keeps the order asked.
    std::map<std::string, const Value*> por_id;
    // The map points into corpo, so it must not be used beyond this batch.
    for (const Value& item : itens_de(corpo)) por_id[texto_de(item["id"])] = &item;
    for (size_t i = inicio; i < fim; ++i)
      if (auto it = por_id.find(video_ids[i]); it != por_id.end())
        tabela.append_row(linha_de_video(*it->second, coletado_em));
  }
  // Column types are inferred once the rows are in, when the values can be seen together.
  tabela.inferir_dtypes();
  return tabela;
}

RecordTable listar_videos(const PedidoVideos& pedido, std::string_view api_key, Object& parametros_fonte,
                          double timeout) {
  if (pedido.max < 1) throw ValueError("O número máximo de vídeos deve ser maior que zero.");
  if (pedido.origem == OrigemVideos::Busca && aparar(pedido.busca).empty())
    throw ValueError("Informe o texto da busca.");
  std::vector<std::string> ids = ids_do_pedido(pedido, api_key, timeout);
  // Given ids are not limited while being gathered, so the cut is made here, before units are
  // spent on their metadata.
  if (static_cast<int64_t>(ids.size()) > pedido.max) ids.resize(static_cast<size_t>(pedido.max));
  RecordTable tabela = metadados_videos(ids, api_key, timeout);
  List ausentes;
  std::unordered_set<std::string> achados;
  for (size_t i = 0; i < tabela.rows(); ++i) achados.insert(_texto(tabela.at(i, "video_id")));
  // Ids that were asked for but have no row, such as removed videos, are reported through
  // parametros_fonte. The field is set even when the list is empty.
  for (const auto& id : ids)
    if (!achados.count(id)) ausentes.emplace_back(id);
  parametros_fonte.set("videos_nao_encontrados", std::move(ausentes));
  return tabela;
}

}  // namespace corvela
