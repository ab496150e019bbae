/*
 * Runs one blocking HTTP exchange per call on a fresh libcurl handle. Both public functions
 * initialise libcurl, create an Easy, choose the method and hand over to executar, which sets the
 * shared options and performs the transfer. Meanwhile libcurl calls receber_corpo and
 * receber_cabecalho, which fill the HttpResposta in place. A failed transfer leaves as the
 * HttpFalha that falha_de builds, while an HTTP error status comes back as an ordinary answer. No
 * handle is kept between calls.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <mutex>

namespace corvela {

namespace {

// Global initialisation has to finish before a handle is created; call_once makes threads that
// arrive together wait for the first one.
void iniciar_curl() {
  static std::once_flag uma_vez;
  std::call_once(uma_vez, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The kind of a transport failure, as the user reads it in "{tipo}".
HttpFalha falha_de(CURLcode codigo) {
  switch (codigo) {
    // The one kind that sets `tempo_esgotado`; libcurl uses this code for both the connection
    // limit and the total limit set in executar.
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFalha("tempo esgotado", true);
    case CURLE_COULDNT_CONNECT:
      return HttpFalha("conexão recusada", false);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpFalha("nome não resolvido", false);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
      return HttpFalha("falha de TLS", false);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpFalha("endereço inválido", false);
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return HttpFalha("conexão interrompida", false);
    case CURLE_TOO_MANY_REDIRECTS:
      return HttpFalha("redirecionamentos em excesso", false);
    default:
      return HttpFalha("erro de rede", false);
  }
}

// Owns the handle and the header list, so both are released when executar throws. libcurl does not
// copy the list, which must therefore live until the transfer ends. `h` is null when
// curl_easy_init fails, and the callers test it.
struct Easy {
  CURL* h;
  curl_slist* cabecalhos = nullptr;
  Easy() : h(curl_easy_init()) {}
  ~Easy() {
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(h);
  }
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
};

// The body arrives in pieces, hence the append. Returning a count other than the one received
// would make libcurl abort the transfer.
size_t receber_corpo(char* dados, size_t tamanho, size_t n, void* destino) {
  static_cast<std::string*>(destino)->append(dados, tamanho * n);
  return tamanho * n;
}

std::string aparar_espacos(std::string s) {
  size_t ini = 0, fim = s.size();
  while (ini < fim && std::isspace(static_cast<unsigned char>(s[ini]))) ++ini;
  while (fim > ini && std::isspace(static_cast<unsigned char>(s[fim - 1]))) --fim;
  return s.substr(ini, fim - ini);
}

// Keeps the headers of the last response only (a status line starts a new set).
size_t receber_cabecalho(char* dados, size_t tamanho, size_t n, void* destino) {
  auto* resposta = static_cast<HttpResposta*>(destino);
  std::string linha(dados, tamanho * n);
  // An interim answer such as 100 Continue sends its own status line and headers before the final
  // ones.
  if (linha.rfind("HTTP/", 0) == 0) {
    resposta->cabecalhos.clear();
    return tamanho * n;
  }
  // Splits at the first colon, so a value may contain others: "Content-Type: text/html" with its
  // CRLF is kept as "content-type" and "text/html". The blank line that ends the headers has no
  // colon and is skipped, but still counted as consumed.
  size_t dois_pontos = linha.find(':');
  if (dois_pontos == std::string::npos) return tamanho * n;
  std::string nome = linha.substr(0, dois_pontos);
  for (char& c : nome) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  resposta->cabecalhos.emplace_back(aparar_espacos(nome), aparar_espacos(linha.substr(dois_pontos + 1)));
  return tamanho * n;
}

std::string codificar(CURL* h, const std::string& s) {
  // The escaped text is allocated by libcurl and has to be released with curl_free.
  std::unique_ptr<char, decltype(&curl_free)> c(curl_easy_escape(h, s.data(), static_cast<int>(s.size())), &curl_free);
  return c ? std::string(c.get()) : std::string();
}

std::string montar_url(CURL* h, const std::string& url, const Parametros& parametros) {
  if (parametros.empty()) return url;
  std::string completa = url;
  // A URL that already has a query is extended: "/p" with q = "a b" becomes "/p?q=a%20b", while
  // "/p?x=1" becomes "/p?x=1&q=a%20b".
  char separador = url.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [nome, valor] : parametros) {
    completa += separador;
    completa += codificar(h, nome);
    completa += '=';
    completa += codificar(h, valor);
    separador = '&';
  }
  return completa;
}

HttpResposta executar(Easy& e, const std::string& url, const Cabecalhos& cabecalhos, double tempo_limite_s) {
  HttpResposta resposta;
  for (const auto& [nome, valor] : cabecalhos)
    e.cabecalhos = curl_slist_append(e.cabecalhos, (nome + ": " + valor).c_str());
  // libcurl reads 0 as no limit at all, so the result is kept at 1 ms or more: 0.0004 s rounds to
  // 0 and becomes 1.
  long limite_ms = std::max(1L, std::lround(tempo_limite_s * 1000.0));
  curl_easy_setopt(e.h, CURLOPT_URL, url.c_str());
  // Another scheme, such as file, fails with CURLE_UNSUPPORTED_PROTOCOL and is reported as
  // "endereço inválido".
  curl_easy_setopt(e.h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its time-outs, which does not work well with several
  // threads.
  curl_easy_setopt(e.h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e.h, CURLOPT_TIMEOUT_MS, limite_ms);
  curl_easy_setopt(e.h, CURLOPT_CONNECTTIMEOUT_MS, limite_ms);
  curl_easy_setopt(e.h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e.h, CURLOPT_HTTPHEADER, e.cabecalhos);
  curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, receber_corpo);
  curl_easy_setopt(e.h, CURLOPT_WRITEDATA, &resposta.corpo);
  curl_easy_setopt(e.h, CURLOPT_HEADERFUNCTION, receber_cabecalho);
  curl_easy_setopt(e.h, CURLOPT_HEADERDATA, &resposta);
  CURLcode codigo = curl_easy_perform(e.h);
  if (codigo != CURLE_OK) throw falha_de(codigo);
  curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &resposta.status);
  return resposta;
}

}  // namespace

HttpResposta http_get(const std::string& url, const Parametros& parametros, const Cabecalhos& cabecalhos,
                      double tempo_limite_s) {
  iniciar_curl();
  Easy e;
  if (!e.h) throw HttpFalha("erro de rede", false);
  curl_easy_setopt(e.h, CURLOPT_HTTPGET, 1L);
  return executar(e, montar_url(e.h, url, parametros), cabecalhos, tempo_limite_s);
}

HttpResposta http_post(const std::string& url, const std::string& corpo, const Cabecalhos& cabecalhos,
                       double tempo_limite_s) {
  iniciar_curl();
  Easy e;
  if (!e.h) throw HttpFalha("erro de rede", false);
  curl_easy_setopt(e.h, CURLOPT_POST, 1L);
  // libcurl keeps this pointer without copying the bytes; `corpo` outlives the transfer because
  // executar returns only after it. The explicit size below lets the body contain zero bytes.
  curl_easy_setopt(e.h, CURLOPT_POSTFIELDS, corpo.data());
  curl_easy_setopt(e.h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
  return executar(e, url, cabecalhos, tempo_limite_s);
}

}  // namespace corvela
