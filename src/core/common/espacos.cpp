#include "common/espacos.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/unicode.h"

namespace corvela {

namespace {

constexpr bool espaco_ascii(unsigned char b) { return b == ' ' || (b >= 9 && b <= 13) || (b >= 0x1C && b <= 0x1F); }

// What one byte says about white space: 0 it is no white space nor starts
// any, 1 it is ASCII white space, 2 it may start a white space code point
// (U+0085, U+00A0, U+1680 and U+2000..U+3000 begin with C2, E1, E2 or E3;
// these bytes are never inside another code point, so runs of 0 are copied
// whole).
constexpr std::array<uint8_t, 256> CLASSE_ESPACO = [] {
  std::array<uint8_t, 256> c{};
  for (unsigned b = 0; b < 0x80; ++b) c[b] = espaco_ascii(static_cast<unsigned char>(b)) ? 1 : 0;
  for (unsigned b : {0xC2u, 0xE1u, 0xE2u, 0xE3u}) c[b] = 2;
  return c;
}();

uint8_t classe_espaco(char b) { return CLASSE_ESPACO[static_cast<unsigned char>(b)]; }

// Bytes below 0x21 and the bytes C2 and E0..E3: every byte of class 1 or 2
// is among them, and most text is not.
bool especial(unsigned char b) { return b < 0x21 || b == 0xC2 || (b & 0xFC) == 0xE0; }

constexpr uint64_t UNS = 0x0101010101010101ULL;
constexpr uint64_t ALTOS = 0x8080808080808080ULL;

// The high bit of every zero byte of `x` and maybe of bytes above one; the
// lowest flag is always a zero byte.
uint64_t bytes_zero(uint64_t x) { return (x - UNS) & ~x & ALTOS; }

// The same for the special bytes of eight bytes read at once.
uint64_t especiais(uint64_t x) {
  return ((x - UNS * 0x21) & ~x & ALTOS) | bytes_zero(x ^ (UNS * 0xC2)) | bytes_zero((x & (UNS * 0xFC)) ^ (UNS * 0xE0));
}

// The first special byte from `i` on, or the end of the text.
size_t proximo_especial(std::string_view s, size_t i) {
  static_assert(std::endian::native == std::endian::little);
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t x;
    std::memcpy(&x, s.data() + i, 8);
    if (const uint64_t m = especiais(x)) return i + static_cast<size_t>(std::countr_zero(m)) / 8;
  }
  while (i < s.size() && !especial(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// The end of the white space that starts at `i` (`i` itself when there is none).
size_t fim_do_espaco(std::string_view s, size_t i) {
  while (i < s.size()) {
    const uint8_t classe = classe_espaco(s[i]);
    if (classe == 0) break;
    size_t j = i + 1;
    if (classe == 2 && !eh_espaco(proximo_codigo(s, j = i))) break;
    i = j;
  }
  return i;
}

// The end of the text from `i` (not white space) that is already normal:
// words separated by single ASCII spaces.
size_t fim_do_trecho(std::string_view s, size_t i) {
  while ((i = proximo_especial(s, i)) < s.size()) {
    const uint8_t classe = classe_espaco(s[i]);
    if (classe == 0) {
      ++i;
    } else if (classe == 2) {
      size_t j = i;
      if (eh_espaco(proximo_codigo(s, j))) break;
      i = j;
    } else if (s[i] == ' ' && i + 1 < s.size() && classe_espaco(s[i + 1]) == 0) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

// The parts already normal are copied whole.
void normalizar_espacos(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = fim_do_espaco(s, 0); i < s.size();) {
    const size_t j = fim_do_trecho(s, i);
    out.append(s.substr(i, j - i));
    i = fim_do_espaco(s, j);
    if (i < s.size()) out += ' ';
  }
}

bool em_branco(std::string_view texto) { return fim_do_espaco(texto, 0) == texto.size(); }

}  // namespace corvela
