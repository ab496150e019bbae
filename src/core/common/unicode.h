#pragma once
// Unicode services over UTF-8 text (ICU underneath).
#include <string>
#include <string_view>

namespace corvela {

// Full case folding (ß → ss), as used for case-insensitive comparison.
std::string casefold(std::string_view texto);
// Compatibility decomposition (NFKD).
std::string nfkd(std::string_view texto);
// Canonical composition (NFC): text typed decomposed (a letter followed by a
// combining accent, as some systems and web forms send it) becomes the same
// bytes as the same text typed composed, so words match and count as one.
std::string nfc(std::string_view texto);
// `texto` itself when it is already composed (the common case, checked
// without copying), else its composed form written into `reserva`.
std::string_view em_nfc(std::string_view texto, std::string& reserva);
std::string minusculas(std::string_view texto);
// Text without leading and trailing Unicode white space.
std::string aparar(std::string_view texto);
// Number of code points.
size_t comprimento(std::string_view texto);
// The first `n` code points.
std::string prefixo(std::string_view texto, size_t n);

// Code point classes matching the regular expressions' Unicode classes.
bool eh_letra(char32_t c);
bool eh_digito_decimal(char32_t c);
bool eh_alfanumerico(char32_t c);  // letters and every numeric character
bool eh_palavra(char32_t c);       // alphanumeric or "_"
bool eh_espaco(char32_t c);

// Decodes the code point at `i` and advances `i`; invalid bytes decode as U+FFFD.
char32_t proximo_codigo(std::string_view texto, size_t& i);
void anexar_utf8(std::string& out, char32_t c);

}  // namespace corvela
