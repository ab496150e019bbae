#pragma once
// UUIDs in their 36-character text form.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvela {

// Random (version 4).
std::string uuid4();
// Random identifiers for a batch of rows, handed out in ascending order:
// inserted in that order, they fill a key index page after page instead of
// touching a random page each. Holds 16 bytes per identifier, not its text.
class Uuid4EmOrdem {
 public:
  explicit Uuid4EmOrdem(size_t quantos);
  // The next identifier; a plain random one after `quantos`.
  std::string proximo();

 private:
  std::vector<std::array<unsigned char, 16>> ids_;
  size_t proximo_ = 0;
};
// Name-based (version 5, SHA-1) in the standard URL namespace.
std::string uuid5_url(std::string_view nome);

}  // namespace corvela
