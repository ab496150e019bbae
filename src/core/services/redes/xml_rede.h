#pragma once
// Labels and figures as XML takes them in the network files.
#include <string>
#include <string_view>

namespace corvela {

// Characters XML 1.0 cannot hold left out, then escaped for an attribute
// value (also safe as element text).
void anexar_xml(std::string& out, std::string_view texto);

}  // namespace corvela
