#include "services/redes/pseudonimo_autor.h"

#include "common/value.h"
#include "services/corpus/limpeza.h"

namespace corvela {

std::string pseudonimo_do_autor(const ProjectStore* /*store*/, std::string_view nome) {
  return _anonimizar_valor(Value(std::string(nome)));
}

bool e_pseudonimo(std::string_view nome) {
  constexpr std::string_view prefixo = "anon_";
  if (nome.size() != prefixo.size() + 12 || !nome.starts_with(prefixo)) return false;
  for (char c : nome.substr(prefixo.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace corvela
