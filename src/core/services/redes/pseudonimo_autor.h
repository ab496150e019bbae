#pragma once
// How a network names a person when the stored names are not to be written.
#include <string>
#include <string_view>

namespace corvela {

class ProjectStore;

// The pseudonym the cleaning gives the same name, so the network of a cleaned
// dataset and that of its parent name the same people the same way.
std::string pseudonimo_do_autor(const ProjectStore* store, std::string_view nome);

// True for a value the cleaning already replaced by its pseudonym.
bool e_pseudonimo(std::string_view nome);

}  // namespace corvela
