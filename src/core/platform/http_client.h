#pragma once
// A small blocking HTTP client over libcurl, used on worker threads only.
// Transport failures are reported with their kind named in Portuguese, so that
// callers can fill their "{tipo}" messages; HTTP error statuses are not
// failures here: the caller reads `status` and `corpo`.
#include <string>
#include <utility>
#include <vector>

#include "common/errors.h"

namespace corvela {

struct HttpResposta {
  long status = 0;
  std::string corpo;
  std::vector<std::pair<std::string, std::string>> cabecalhos;  // names in lower case
};

// A request that never produced an HTTP answer. `tipo` names the kind in
// Portuguese ("tempo esgotado", "conexão recusada", "nome não resolvido",
// "falha de TLS", …); what() never contains the URL or its query.
struct HttpFalha : RuntimeError {
  HttpFalha(std::string tipo_falha, bool esgotado)
      : RuntimeError("Falha de comunicação: " + tipo_falha), tipo(std::move(tipo_falha)), tempo_esgotado(esgotado) {}
  std::string tipo;
  bool tempo_esgotado;
};

using Parametros = std::vector<std::pair<std::string, std::string>>;
using Cabecalhos = std::vector<std::pair<std::string, std::string>>;

// Parameters are URL-encoded and appended to `url` as its query.
HttpResposta http_get(const std::string& url, const Parametros& parametros = {}, const Cabecalhos& cabecalhos = {},
                      double tempo_limite_s = 30.0);
// Sends `corpo` as is (callers set Content-Type in `cabecalhos`).
HttpResposta http_post(const std::string& url, const std::string& corpo, const Cabecalhos& cabecalhos = {},
                       double tempo_limite_s = 30.0);

}  // namespace corvela
