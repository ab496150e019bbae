#pragma once
// The JSON text forms of the program. Content hashes and fingerprints are taken
// over these bytes, so they are fixed exactly:
//  - stored form: ", " and ": " separators, no indentation, non-ASCII as is;
//  - people's form: two-space indentation, non-ASCII as is;
//  - sorted form: the stored form with object members sorted by name.
// Values JSON cannot hold (date-times) are written as their plain text form;
// non-finite reals as Infinity, -Infinity and NaN.
#include <functional>
#include <string>
#include <string_view>

#include "common/value.h"

namespace corvela {

std::string json_armazenado(const Value& v);
std::string json_legivel(const Value& v);
std::string json_ordenado(const Value& v);

// Appends the stored form to `out` (used on hot paths to avoid copies).
void anexar_json_armazenado(std::string& out, const Value& v);
// Appends `s` as a JSON string literal (quotes included).
void anexar_texto_json(std::string& out, std::string_view s);

// Parses JSON text (NaN, Infinity and -Infinity accepted) into a Value with
// object members in document order. Throws ValueError on malformed input,
// on a number beyond the range of a real (1e999 would otherwise become 0) and
// on a \u escape of half a UTF-16 pair without its other half. The bytes of
// the text are not checked for UTF-8 here (the program's own stored JSON is
// read on hot paths); readers of outside files check them first.
Value ler_json(std::string_view texto);
// Reads a JSON object member by member, in document order, without building
// it (hot paths that turn records into columns). Throws ValueError when the
// text is not one JSON object.
void ler_membros_json(std::string_view texto, const std::function<void(std::string&& chave, Value&& valor)>& membro);
// Reads one JSON value starting at `inicio` (leading white space allowed) and
// ignores whatever follows it; `fim` receives the position after the value.
// Throws ValueError when no value can be read there.
Value ler_json_em(std::string_view texto, size_t inicio, size_t& fim);

// Shortest text that reads back to the same real, always with a point or an
// exponent: 1.0, 2.5, 1e-05, 1e+16, inf, nan.
std::string texto_real(double d);

}  // namespace corvela
