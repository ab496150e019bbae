/*
 * Picks a service's base address from an environment variable or a given default, stripping
 * trailing slashes so that paths can be appended.
 */
#include "platform/endereco_servico.h"

#include <cstdlib>

namespace corvela {

namespace {

bool endereco_seguro(const std::string& url) {
  if (url.starts_with("https://")) return true;
  for (const char* local : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    std::string prefixo(local);
    // The host must end right after the prefix: localhost:8080 matches, localhost.example does
    // not.
    if (url.starts_with(prefixo) &&
        (url.size() == prefixo.size() || url[prefixo.size()] == ':' || url[prefixo.size()] == '/'))
      return true;
  }
  return false;
}

}  // namespace

std::string endereco_de_servico(const char* variavel, const char* padrao) {
  const char* valor = std::getenv(variavel);
  std::string url = valor && *valor && endereco_seguro(valor) ? valor : padrao;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace corvela
