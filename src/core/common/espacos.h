#pragma once
// White space of UTF-8 text, found byte by byte: cleaning runs over every
// comment of a corpus, and most of a text is neither white space nor the start
// of a white space code point, so whole stretches are passed over at once.
#include <string>
#include <string_view>

namespace corvela {

// Writes the text into `out` with every run of Unicode white space made one
// space and the ends trimmed.
void normalizar_espacos(std::string_view texto, std::string& out);
// True when the text is empty or only white space.
bool em_branco(std::string_view texto);

}  // namespace corvela
