#pragma once
// Text as XML attribute values take it.
#include <string>
#include <string_view>

namespace corvela {

// Escapes & < > " and writes tabs and line breaks as references; other
// control characters, which XML 1.0 cannot hold, are dropped.
void anexar_xml(std::string& out, std::string_view texto);

}  // namespace corvela
