#include "common/unicode.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace corvela {

namespace {

std::string para_utf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

// Malformed bytes become U+FFFD here, so text that passes through ICU can come back changed even
// where no letter was.
icu::UnicodeString de_utf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

bool ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string casefold(std::string_view texto) {
  // For pure ASCII the default folding only maps A-Z to a-z, so this path gives ICU's result
  // without two conversions.
  if (ascii(texto)) {
    std::string out(texto);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  icu::UnicodeString u = de_utf8(texto);
  u.foldCase(U_FOLD_CASE_DEFAULT);
  return para_utf8(u);
}

std::string minusculas(std::string_view texto) {
  icu::UnicodeString u = de_utf8(texto);
  // With no locale argument ICU lowercases by the default locale; foldCase does not depend on one.
  u.toLower();
  return para_utf8(u);
}

std::string nfkd(std::string_view texto) {
  UErrorCode erro = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFKDInstance(erro);
  if (U_FAILURE(erro)) return std::string(texto);
  icu::UnicodeString out = n->normalize(de_utf8(texto), erro);
  if (U_FAILURE(erro)) return std::string(texto);
  return para_utf8(out);
}

namespace {

const icu::Normalizer2* normalizador_nfc() {
  UErrorCode erro = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(erro);
  return U_FAILURE(erro) ? nullptr : n;
}

// Whether normalisation never changes nor joins any code point of [de, ate]:
// checked against the Unicode data once, so the skip below stays exact with
// any version of it.
bool inertes(const icu::Normalizer2* n, UChar32 de, UChar32 ate) {
  for (UChar32 c = de; c <= ate; ++c)
    if (!n->isInert(c)) return false;
  return true;
}

// Every code point below U+0300 (ASCII, Latin-1, Latin Extended) is composed
// and never composes with the code point before it, so only the text from
// the code point before the first one at U+0300 or above needs the Unicode
// check; in UTF-8 those are the bytes from 0xCC up. Emojis (U+1F000 to
// U+1FFFF, four bytes from F0 9F) and the joiner and variation selector that
// build them are skipped too when the data says normalisation leaves them be.
// Blocks are tested whole so that the compiler can test many bytes at once.
size_t inicio_da_verificacao(std::string_view s, const icu::Normalizer2* n) {
  static const bool emojis_inertes =
      inertes(n, 0x1F000, 0x1FFFF) && inertes(n, 0x200D, 0x200D) && inertes(n, 0xFE0F, 0xFE0F);
  constexpr size_t kBloco = 64;
  size_t i = 0;
  while (true) {
    for (; i + kBloco <= s.size(); i += kBloco) {
      bool alto = false;
      for (size_t k = 0; k < kBloco; ++k) alto |= static_cast<unsigned char>(s[i + k]) >= 0xCC;
      if (alto) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0xCC) ++i;
    if (i == s.size()) return std::string_view::npos;
    const std::string_view resto = s.substr(i);
    if (!emojis_inertes) break;
    if (resto.size() >= 4 && resto.starts_with("\xF0\x9F")) {
      i += 4;
    } else if (resto.starts_with("\xE2\x80\x8D") || resto.starts_with("\xEF\xB8\x8F")) {
      i += 3;
    } else {
      break;
    }
  }
  // Back to the start of the code point before.
  if (i > 0) --i;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string_view em_nfc(std::string_view texto, std::string& reserva) {
  static const icu::Normalizer2* const n = normalizador_nfc();
  if (!n) return texto;
  const size_t inicio = inicio_da_verificacao(texto, n);
  if (inicio == std::string_view::npos) return texto;
  const std::string_view resto = texto.substr(inicio);
  UErrorCode erro = U_ZERO_ERROR;
  if (n->isNormalizedUTF8(icu::StringPiece(resto.data(), static_cast<int32_t>(resto.size())), erro) || U_FAILURE(erro))
    return texto;
  const icu::StringPiece pedaco(texto.data(), static_cast<int32_t>(texto.size()));
  reserva.clear();
  icu::StringByteSink<std::string> saida(&reserva);
  erro = U_ZERO_ERROR;
  n->normalizeUTF8(0, pedaco, saida, nullptr, erro);
  return U_FAILURE(erro) ? texto : std::string_view(reserva);
}

std::string nfc(std::string_view texto) {
  std::string reserva;
  std::string_view normal = em_nfc(texto, reserva);
  return normal.data() == reserva.data() ? std::move(reserva) : std::string(normal);
}

char32_t proximo_codigo(std::string_view s, size_t& i) {
  UChar32 c;
  int32_t pos = static_cast<int32_t>(i);
  // The lead byte is read without a bounds test, so i must be below s.size(). Even malformed input
  // moves pos by at least one byte, which makes loops over this function end.
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), pos, static_cast<int32_t>(s.size()), c);
  i = static_cast<size_t>(pos);
  return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

void anexar_utf8(std::string& out, char32_t c) {
  char buf[4];
  int32_t n = 0;
  UBool erro = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(buf), n, 4, static_cast<UChar32>(c), erro);
  // A surrogate or a value above 0x10FFFF sets erro, and nothing is appended.
  if (!erro) out.append(buf, static_cast<size_t>(n));
}

bool eh_letra(char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }

bool eh_digito_decimal(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }

bool eh_alfanumerico(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  int8_t t = u_charType(static_cast<UChar32>(c));
  return u_isalpha(static_cast<UChar32>(c)) || t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER ||
         t == U_OTHER_NUMBER;
}

bool eh_palavra(char32_t c) { return c == '_' || eh_alfanumerico(c); }

bool eh_espaco(char32_t c) {
  // Most characters of a corpus are ASCII, where the property is a fixed set.
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

std::string aparar(std::string_view texto) {
  size_t ini = 0, fim = texto.size();
  while (ini < fim) {
    size_t j = ini;
    if (!eh_espaco(proximo_codigo(texto, j))) break;
    ini = j;
  }
  while (fim > ini) {
    // Steps back over continuation bytes to a lead byte. For "a" plus a no-break space (61 C2 A0),
    // fim is 3, k goes from 2 to 1, and fim becomes 1.
    size_t k = fim - 1;
    while (k > ini && (static_cast<unsigned char>(texto[k]) & 0xC0) == 0x80) --k;
    size_t j = k;
    if (!eh_espaco(proximo_codigo(texto, j))) break;
    fim = k;
  }
  return std::string(texto.substr(ini, fim - ini));
}

size_t comprimento(std::string_view texto) {
  size_t n = 0;
  for (unsigned char c : texto)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string prefixo(std::string_view texto, size_t n) {
  size_t i = 0, contados = 0;
  while (i < texto.size() && contados < n) {
    proximo_codigo(texto, i);
    ++contados;
  }
  return std::string(texto.substr(0, i));
}

}  // namespace corvela
