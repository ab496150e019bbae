#pragma once
// UUIDs in their 36-character text form.
#include <string>
#include <string_view>
#include <vector>

namespace corvela {

// Random (version 4).
std::string uuid4();
// `n` random identifiers in ascending order: inserted in that order, they fill
// a key index page after page instead of touching a random page each.
std::vector<std::string> uuid4_em_ordem(size_t n);
// Name-based (version 5, SHA-1) in the standard URL namespace.
std::string uuid5_url(std::string_view nome);

}  // namespace corvela
