#pragma once
// `@name` mentions in a comment's text.
#include <string_view>
#include <vector>

namespace corvela {

// Where a mention starts: the text after each "@" that begins a word (not the
// middle of an e-mail address) and is followed by a name character.
std::vector<std::string_view> inicios_de_mencao(std::string_view texto);

// The candidate names at the start of `resto`, shortest first: the first word
// of name characters, then it with up to three following words, since display
// names may hold spaces. A trailing dot or hyphen is not part of a name.
std::vector<std::string_view> nomes_candidatos(std::string_view resto);

// The leading mention of a text that starts (after spaces) with "@", or empty.
std::string_view mencao_inicial(std::string_view texto);

}  // namespace corvela
