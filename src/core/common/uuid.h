#pragma once
// UUIDs in their 36-character text form.
#include <string>
#include <string_view>

namespace corvela {

// Random (version 4).
std::string uuid4();
// Name-based (version 5, SHA-1) in the standard URL namespace.
std::string uuid5_url(std::string_view nome);

}  // namespace corvela
