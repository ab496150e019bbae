#pragma once
// How a network names a person when the stored names are not to be written.
#include <functional>
#include <string>
#include <string_view>

#include "services/corpus/limpeza_pseudonimo.h"

namespace corvela {

class ProjectStore;

using PseudonimoDeAutor = std::function<std::string(std::string_view nome)>;

// The pseudonym the cleaning gives the same name under the project's key, so
// the network of a cleaned dataset and that of its parent name the same
// people the same way. Prepared once for many names; one per thread.
PseudonimoDeAutor pseudonimo_do_autor(ProjectStore& store);
// The same under a given key.
PseudonimoDeAutor pseudonimo_do_autor(const SegredoPseudonimo& segredo);

// True for a value the cleaning already replaced by its pseudonym.
bool e_pseudonimo(std::string_view nome);

}  // namespace corvela
