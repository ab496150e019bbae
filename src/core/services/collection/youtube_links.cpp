// Reading a pasted YouTube link or bare identifier.
#include <algorithm>

#include "common/errors.h"
#include "common/unicode.h"
#include "services/collection/youtube.h"

namespace corvela {

namespace {

// True for an empty text as well, so the callers test the length first. The ranges are spelled out
// to keep the result independent of the locale.
bool caracteres_de_id(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

bool eh_id_video(std::string_view s) { return s.size() == 11 && caracteres_de_id(s); }
// An 11-character text can satisfy both tests; which kind it is follows from where in the link it
// was found.
bool eh_id_playlist(std::string_view s) { return s.size() >= 10 && caracteres_de_id(s); }

int valor_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Query-string decoding: "+" is a blank, "%XX" a byte; malformed escapes stay.
std::string decodificar(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && valor_hex(s[i + 1]) >= 0 && valor_hex(s[i + 2]) >= 0) {
      out += static_cast<char>(valor_hex(s[i + 1]) * 16 + valor_hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The first non-blank value of a query parameter ("" when none).
std::string primeiro_parametro(std::string_view consulta, std::string_view nome) {
  size_t inicio = 0;
  // The last pair ends at consulta.size(), which moves `inicio` one past it and ends the loop. In
  // "v=&v=abc" the first value is empty, so the search goes on and returns "abc".
  while (inicio <= consulta.size()) {
    size_t fim = std::min(consulta.find('&', inicio), consulta.size());
    std::string_view par = consulta.substr(inicio, fim - inicio);
    size_t igual = par.find('=');
    if (igual != std::string_view::npos && decodificar(par.substr(0, igual)) == nome) {
      std::string valor = decodificar(par.substr(igual + 1));
      if (!valor.empty()) return valor;
    }
    inicio = fim + 1;
  }
  return "";
}

// Empty segments are dropped, so "/embed//x/" gives "embed" and "x". The views point into the
// caller's text.
std::vector<std::string_view> segmentos(std::string_view caminho) {
  std::vector<std::string_view> partes;
  size_t inicio = 0;
  while (inicio <= caminho.size()) {
    size_t fim = std::min(caminho.find('/', inicio), caminho.size());
    if (fim > inicio) partes.push_back(caminho.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return partes;
}

// The host is an own copy because it is folded and shortened. Path and query are views into the
// URL given to separar_url, which must outlive this struct.
struct UrlPartes {
  std::string host;
  std::string_view caminho;
  std::string_view consulta;
};

UrlPartes separar_url(std::string_view url) {
  UrlPartes p;
  // Requires "://" in the URL; interpretar_url_youtube adds a scheme when there is none.
  std::string_view resto = url.substr(url.find("://") + 3);
  size_t fim_host = std::min(resto.find_first_of("/?#"), resto.size());
  p.host = casefold(resto.substr(0, fim_host));
  if (p.host.rfind("www.", 0) == 0) p.host.erase(0, 4);
  resto = resto.substr(fim_host);
  // The fragment goes before the "?" is searched, so a question mark after "#" does not start a
  // query.
  resto = resto.substr(0, std::min(resto.find('#'), resto.size()));
  size_t interrogacao = std::min(resto.find('?'), resto.size());
  p.caminho = resto.substr(0, interrogacao);
  if (interrogacao < resto.size()) p.consulta = resto.substr(interrogacao + 1);
  return p;
}

}  // namespace

IdentificadoresYoutube interpretar_url_youtube(std::string_view valor) {
  std::string entrada = aparar(valor);
  if (entrada.empty()) throw ValueError("Informe uma URL ou um identificador do YouTube.");
  // Lets "youtu.be/..." parse like a full link. A bare video id ends up as the host here and is
  // recognised further down from `entrada`.
  std::string url = entrada.find("://") == std::string::npos ? "https://" + entrada : entrada;
  UrlPartes partes = separar_url(url);

  std::string video = primeiro_parametro(partes.consulta, "v");
  std::string playlist = primeiro_parametro(partes.consulta, "list");
  auto caminho = segmentos(partes.caminho);
  if (partes.host == HOST_YOUTUBE_CURTO) {
    // The path takes precedence over a "v" parameter, while "list" is kept, so one link can yield
    // both a video and a playlist.
    if (!caminho.empty()) video = caminho[0];
  } else if (partes.host == HOST_YOUTUBE_PRINCIPAL || partes.host == HOST_YOUTUBE_MOVEL) {
    if (caminho.size() >= 2 && (caminho[0] == "live" || caminho[0] == "embed" || caminho[0] == "shorts"))
      video = caminho[1];
  }
  IdentificadoresYoutube ids;
  // Each id is checked by itself: a malformed video is dropped without losing a valid playlist.
  if (eh_id_video(video)) ids.video_id = video;
  if (eh_id_playlist(playlist)) ids.playlist_id = playlist;
  if (ids.video_id || ids.playlist_id) return ids;

  if (eh_id_video(entrada)) return {entrada, std::nullopt};
  bool host_youtube =
      partes.host == HOST_YOUTUBE_CURTO || partes.host == HOST_YOUTUBE_PRINCIPAL || partes.host == HOST_YOUTUBE_MOVEL;
  if (!host_youtube) throw ValueError("A URL informada não parece ser do YouTube.");
  throw ValueError("Não foi encontrado um ID de vídeo ou playlist válido.");
}

}  // namespace corvela
