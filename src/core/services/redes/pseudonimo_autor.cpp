/*
 * Wraps a keyed pseudonymiser in a callable and recognises text already shaped like a pseudonym.
 */
#include "services/redes/pseudonimo_autor.h"

#include <memory>

#include "services/project_store/project_store.h"

namespace corvela {

PseudonimoDeAutor pseudonimo_do_autor(const SegredoPseudonimo& segredo) {
  // std::function must be copyable, so its copies share this one object.
  auto pseudonimizador = std::make_shared<Pseudonimizador>(segredo);
  return [pseudonimizador](std::string_view nome) { return (*pseudonimizador)(nome); };
}

PseudonimoDeAutor pseudonimo_do_autor(ProjectStore& store) {
  return pseudonimo_do_autor(SegredoPseudonimo(store.segredo_pseudonimos()));
}

bool e_pseudonimo(std::string_view nome) {
  constexpr std::string_view prefixo = "anon_";
  // Only the shape is tested: `anon_` plus 12 lowercase hex digits, 17 characters in all.
  if (nome.size() != prefixo.size() + 12 || !nome.starts_with(prefixo)) return false;
  for (char c : nome.substr(prefixo.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace corvela
