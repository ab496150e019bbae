#pragma once
// Scanners for the surface patterns of the exploratory analysis. Each walks a
// text once and hands every match, in order and without overlaps, to a callback:
//   tokens     \w+(?:['’-]\w+)*
//   hashtags   #\w+          mentions  @\w+
//   emojis     one code point in U+1F300–U+1FAFF or U+2600–U+27BF
//   entities   \b[A-ZÁÉÍÓÚÂÊÔÃÕÇ][\w-]{2,}\b
// where \w is a Unicode letter, digit or "_" (the Latin-1 letters that the
// patterns list beside \w are letters already). They read a TextoComposto, so
// a word typed with combining accents is one word, the same as typed composed.
#include <string>
#include <string_view>
#include <vector>

#include "services/corpus/palavras.h"

namespace corvela {

// A text in its composed form (NFC); the matches the scanners hand out are
// views into it, valid while it lives. Already composed text is not copied.
class TextoComposto {
 public:
  explicit TextoComposto(std::string_view texto) : vista_(em_nfc(texto, reserva_)) {}
  TextoComposto(const TextoComposto&) = delete;
  TextoComposto& operator=(const TextoComposto&) = delete;
  std::string_view vista() const { return vista_; }

 private:
  std::string reserva_;
  std::string_view vista_;
};

// The code point at `i`, advancing `i`.
inline char32_t ler_codigo(std::string_view t, size_t& i) {
  const unsigned char b = static_cast<unsigned char>(t[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  return proximo_codigo(t, i);
}

inline bool palavra_em(std::string_view t, size_t i) {
  if (i >= t.size()) return false;
  return eh_caractere_palavra(ler_codigo(t, i));
}

// Skips a run of word characters starting at `i`.
inline size_t fim_de_palavras(std::string_view t, size_t i) {
  while (i < t.size()) {
    size_t j = i;
    if (!eh_caractere_palavra(ler_codigo(t, j))) break;
    i = j;
  }
  return i;
}

// Length in bytes of a token joiner (' ’ -) at `i`, or 0.
inline size_t juncao_em(std::string_view t, size_t i) {
  if (i >= t.size()) return 0;
  if (t[i] == '\'' || t[i] == '-') return 1;
  if (t.substr(i, 3) == "\xE2\x80\x99") return 3;
  return 0;
}

template <typename F>
void percorrer_tokens(const TextoComposto& composto, F&& token) {
  const std::string_view t = composto.vista();
  for (size_t i = 0; i < t.size();) {
    size_t j = i;
    if (!eh_caractere_palavra(ler_codigo(t, j))) {
      i = j;
      continue;
    }
    size_t fim = fim_de_palavras(t, j);
    for (size_t s = juncao_em(t, fim); s && palavra_em(t, fim + s); s = juncao_em(t, fim))
      fim = fim_de_palavras(t, fim + s);
    token(t.substr(i, fim - i));
    i = fim;
  }
}

// Hashtags (sinal '#') or mentions (sinal '@'), the sign included.
template <typename F>
void percorrer_marcas(const TextoComposto& composto, char sinal, F&& marca) {
  const std::string_view t = composto.vista();
  for (size_t i = t.find(sinal); i != std::string_view::npos; i = t.find(sinal, i)) {
    size_t fim = fim_de_palavras(t, i + 1);
    if (fim > i + 1) {
      marca(t.substr(i, fim - i));
      i = fim;
    } else {
      ++i;
    }
  }
}

inline bool eh_emoji(char32_t c) { return (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF); }

template <typename F>
void percorrer_emojis(const TextoComposto& composto, F&& emoji) {
  const std::string_view t = composto.vista();
  for (size_t i = 0; i < t.size();) {
    if (static_cast<unsigned char>(t[i]) < 0xE2) {
      ++i;
      while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    size_t j = i;
    if (eh_emoji(proximo_codigo(t, j))) emoji(t.substr(i, j - i));
    i = j;
  }
}

// End of the entity candidate that starts at `i`, or 0 when none does.
size_t fim_de_entidade(std::string_view t, size_t i);

template <typename F>
void percorrer_entidades(const TextoComposto& composto, F&& entidade) {
  const std::string_view t = composto.vista();
  for (size_t i = 0; i < t.size();) {
    size_t fim = fim_de_entidade(t, i);
    if (fim) {
      entidade(t.substr(i, fim - i));
      i = fim;
    } else {
      ler_codigo(t, i);
    }
  }
}

}  // namespace corvela
