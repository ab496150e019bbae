#pragma once
// Hash of text keys that also accepts a std::string_view, so hash tables keyed
// by std::string are searched with a view without building a string.
#include <cstddef>
#include <functional>
#include <string_view>

namespace corvela {

struct HashTexto {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace corvela
