#include "common/texto_de_terminal.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

namespace corvela {

namespace {

void anexar_escape(std::string& out, const char* formato, unsigned valor) {
  char buf[8];
  std::snprintf(buf, sizeof buf, formato, valor);
  out += buf;
}

std::string escapar(std::string_view s, bool manter_quebras) {
  std::string out;
  out.reserve(s.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  const auto n = static_cast<int32_t>(s.size());
  int32_t i = 0;
  while (i < n) {
    const int32_t inicio = i;
    UChar32 c;
    U8_NEXT(bytes, i, n, c);
    if (c < 0) {
      for (int32_t j = inicio; j < i; ++j) anexar_escape(out, "\\x%02x", bytes[j]);
    } else if (c == '\n' && manter_quebras) {
      out += '\n';
    } else if (c < 0x20 || c == 0x7f) {
      anexar_escape(out, "\\x%02x", static_cast<unsigned>(c));
    } else if (c >= 0x80 && c <= 0x9f) {
      anexar_escape(out, "\\u%04x", static_cast<unsigned>(c));
    } else {
      out.append(s.substr(static_cast<size_t>(inicio), static_cast<size_t>(i - inicio)));
    }
  }
  return out;
}

}  // namespace

std::string para_terminal(std::string_view texto) { return escapar(texto, false); }

std::string mensagem_para_terminal(std::string_view texto) { return escapar(texto, true); }

}  // namespace corvela
