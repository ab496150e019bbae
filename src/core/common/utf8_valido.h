#pragma once
// Checking that outside text is UTF-8 before it is stored: invalid bytes
// would later make exports (XML above all) unreadable.
#include <cstddef>
#include <string_view>

namespace corvela {

// Position of the first byte that is not part of valid UTF-8 (overlong forms
// and surrogates included), or npos.
size_t posicao_utf8_invalido(std::string_view s);

// The 1-based line holding byte `pos`.
size_t linha_de(std::string_view texto, size_t pos);

}  // namespace corvela
