#pragma once
// YAML read as plain data only: mappings, lists, text, numbers, booleans and
// null. Tags never construct anything.
#include <string_view>

#include "common/value.h"

namespace corvela {

// Throws ValueError with a Portuguese message when the text is not YAML.
Value ler_yaml_dados(std::string_view texto);

}  // namespace corvela
