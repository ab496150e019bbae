#include "services/corpus/palavras.h"

namespace corvela {

char32_t codigo_anterior(std::string_view texto, size_t pos) {
  size_t k = pos - 1;
  while (k > 0 && pos - k < 4 && (static_cast<unsigned char>(texto[k]) & 0xC0) == 0x80) --k;
  return proximo_codigo(texto, k);
}

void dobrar_em(std::string_view s, std::string& out) {
  const size_t inicio = out.size();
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
    out.resize(inicio);
    out += casefold(s);
    return;
  }
}

std::string dobrar(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  dobrar_em(texto, out);
  return out;
}

}  // namespace corvela
