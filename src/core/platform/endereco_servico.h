#pragma once
// The base address of an outside service, which an environment variable may
// replace (for local servers). The replacement is taken only when it keeps
// keys off the wire in clear text: HTTPS, or plain HTTP to this machine.
#include <string>

namespace corvela {

// `variavel`'s value when set and acceptable, else `padrao`; no trailing "/".
std::string endereco_de_servico(const char* variavel, const char* padrao);

}  // namespace corvela
