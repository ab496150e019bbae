#include "services/corpus/palavras.h"

#include <unicode/uchar.h>

namespace corvela {

char32_t codigo_anterior(std::string_view texto, size_t pos) {
  size_t k = pos - 1;
  while (k > 0 && pos - k < 4 && (static_cast<unsigned char>(texto[k]) & 0xC0) == 0x80) --k;
  return proximo_codigo(texto, k);
}

// Case folding maps each code point on its own (it has no context rules), so
// a text folds code point by code point: ASCII and Latin-1 directly, the rest
// through the Unicode tables only for cased code points (no other code point
// changes under case folding).
void dobrar_composto_em(std::string_view s, std::string& out) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    // U+00C0..U+00FF: upper-case letters fold to the letter 0x20 above, except
    // the multiplication sign; sharp s folds to "ss"; the rest folds to itself.
    if (b == 0xC3 && i + 1 < s.size()) {
      const unsigned char c = static_cast<unsigned char>(s[i + 1]);
      if (c >= 0x80 && c <= 0xBF) {
        const char32_t cp = 0xC0 + (c - 0x80);
        if (cp == 0xDF) {
          out += "ss";
        } else {
          out += static_cast<char>(0xC3);
          out += static_cast<char>(cp <= 0xDE && cp != 0xD7 ? c + 0x20 : c);
        }
        i += 2;
        continue;
      }
    }
    size_t j = i;
    const char32_t cp = proximo_codigo(s, j);
    if (cp == 0xFFFD || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_CASED)) {
      std::string unico;
      anexar_utf8(unico, cp);
      out += casefold(unico);
    } else {
      out.append(s.substr(i, j - i));
    }
    i = j;
  }
}

void dobrar_em(std::string_view texto, std::string& out) {
  std::string reserva;
  dobrar_composto_em(em_nfc(texto, reserva), out);
}

std::string dobrar(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  dobrar_em(texto, out);
  return out;
}

}  // namespace corvela
