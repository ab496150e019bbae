#pragma once
// How one table cell is made ready for JSON and turned into text.
#include <string>

#include "common/value.h"

namespace corvela {

// Date-times become ISO 8601 text, not-a-number becomes null; the rest is unchanged.
Value _valor_json(const Value& valor);
// "" for null; True/False; integers in decimal; reals in their shortest form;
// lists and objects in the stored JSON form.
std::string _texto(const Value& valor);
void anexar_texto(std::string& out, const Value& valor);

}  // namespace corvela
