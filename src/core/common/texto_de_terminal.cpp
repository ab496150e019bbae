/*
 * Rewrites UTF-8 text so that control characters come out as visible escapes. One decoding loop
 * serves the three public functions, which differ only in the Forma they pass: it decides whether
 * line breaks survive and which escape is written.
 */
#include "common/texto_de_terminal.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

namespace corvela {

namespace {

void anexar_escape(std::string& out, const char* formato, unsigned valor) {
  char buf[16];
  std::snprintf(buf, sizeof buf, formato, valor);
  out += buf;
}

enum class Forma { texto, mensagem, json };

std::string escapar(std::string_view s, Forma forma) {
  std::string out;
  out.reserve(s.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  const auto n = static_cast<int32_t>(s.size());
  int32_t i = 0;
  while (i < n) {
    const int32_t inicio = i;
    UChar32 c;
    // Advances `i` past the character, or past an ill-formed sequence with `c` negative; `inicio`
    // keeps where it began.
    U8_NEXT(bytes, i, n, c);
    const bool controle = (c >= 0 && c < 0x20) || c == 0x7f || (c >= 0x80 && c <= 0x9f);
    if (c < 0 && forma == Forma::json) {
      out += "\\ufffd";
    } else if (c < 0) {
      for (int32_t j = inicio; j < i; ++j) anexar_escape(out, "\\x%02x", bytes[j]);
    } else if (c == '\n' && forma != Forma::texto) {
      out += '\n';
    } else if (controle && (forma == Forma::json || c >= 0x80)) {
      anexar_escape(out, "\\u%04x", static_cast<unsigned>(c));
    } else if (controle) {
      anexar_escape(out, "\\x%02x", static_cast<unsigned>(c));
    } else {
      out.append(s.substr(static_cast<size_t>(inicio), static_cast<size_t>(i - inicio)));
    }
  }
  return out;
}

}  // namespace

std::string para_terminal(std::string_view texto) { return escapar(texto, Forma::texto); }

std::string mensagem_para_terminal(std::string_view texto) { return escapar(texto, Forma::mensagem); }

std::string json_para_terminal(std::string_view json) { return escapar(json, Forma::json); }

}  // namespace corvela
