/*
 * Finds where text stops being UTF-8 in one forward scan, and turns a byte position into a line
 * number for reporting it.
 */
#include "common/utf8_valido.h"

#include <cstdint>
#include <cstring>

namespace corvela {

size_t posicao_utf8_invalido(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    if (i + 8 <= n) {  // eight ASCII bytes at a time
      uint64_t bloco;
      std::memcpy(&bloco, p + i, 8);
      // The mask tests the top bit of all eight bytes, so byte order does not matter.
      if (!(bloco & 0x8080808080808080ULL)) {
        i += 8;
        continue;
      }
    }
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : 0;
    // Bytes 80-C1 and F5-FF cannot start a sequence. A cut one fails too: E2 82 at the end has
    // extra 2 and n 2, giving position 0.
    if (!extra || i + extra >= n) return i;
    for (size_t k = 1; k <= extra; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return i;
    if ((c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] > 0x9F) || (c == 0xF0 && p[i + 1] < 0x90) ||
        (c == 0xF4 && p[i + 1] > 0x8F))
      return i;
    i += extra + 1;
  }
  return std::string_view::npos;
}

size_t linha_de(std::string_view texto, size_t pos) {
  size_t linha = 1;
  for (size_t i = 0; i < pos && i < texto.size(); ++i) linha += texto[i] == '\n';
  return linha;
}

}  // namespace corvela
