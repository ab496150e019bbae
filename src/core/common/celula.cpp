/*
 * Prepares single cells for JSON and for text, treating not-a-number as a missing value in both.
 * Text conversion appends to the caller's string, so a row can be built in one buffer.
 */
#include "common/celula.h"

#include <cmath>

#include "common/json_text.h"
#include "common/tempo.h"

namespace corvela {

Value _valor_json(const Value& valor) {
  if (valor.is_datetime()) return Value(texto_iso(valor.as_datetime()));
  if (valor.is_real() && std::isnan(valor.as_real())) return Value();
  return valor;
}

void anexar_texto(std::string& out, const Value& valor) {
  switch (valor.kind()) {
    case Value::Kind::Null:
      return;
    case Value::Kind::Bool:
      out += valor.as_bool() ? "True" : "False";
      return;
    case Value::Kind::Int:
      out += std::to_string(valor.as_int());
      return;
    case Value::Kind::Real:
      // Not-a-number adds nothing, just like null, so the two look the same in text.
      if (!std::isnan(valor.as_real())) out += texto_real(valor.as_real());
      return;
    case Value::Kind::Text:
      out += valor.as_text();
      return;
    case Value::Kind::DateTime:
      out += texto_iso(valor.as_datetime());
      return;
    case Value::Kind::List:
    case Value::Kind::Object:
      anexar_json_armazenado(out, valor);
      return;
  }
}

std::string _texto(const Value& valor) {
  // Shortcut for the text case; the result equals what anexar_texto would build.
  if (valor.is_text()) return valor.as_text();
  std::string out;
  anexar_texto(out, valor);
  return out;
}

}  // namespace corvela
