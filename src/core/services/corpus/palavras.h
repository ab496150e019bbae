#pragma once
// Character classes and case folding shared by the text services, tuned for
// Portuguese text: ASCII and Latin-1 letters take a fast path, everything else
// goes through the full Unicode services.
#include <string>
#include <string_view>

#include "common/celula.h"
#include "common/unicode.h"
#include "common/value.h"

namespace corvela {

// Word characters as the patterns' \w sees them: Unicode letters, digits and "_".
inline bool eh_caractere_palavra(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  // Latin-1 letters, the commonest non-ASCII characters of Portuguese text.
  if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
  return eh_palavra(c);
}

// A cell as text without copying text cells; other kinds are written into `reserva`.
inline std::string_view texto_celula(const Value& v, std::string& reserva) {
  if (v.is_text()) return v.as_text();
  reserva = _texto(v);
  return reserva;
}

// The code point that ends just before byte `pos` (pos > 0).
char32_t codigo_anterior(std::string_view texto, size_t pos);

// The form in which words are compared: the composed form (NFC), fully case
// folded, appended to `out`; for composed text the same result as casefold().
void dobrar_em(std::string_view texto, std::string& out);
// The same for text already composed, such as the pieces of a TextoComposto.
void dobrar_composto_em(std::string_view texto, std::string& out);
std::string dobrar(std::string_view texto);

}  // namespace corvela
