#pragma once
// The tokens of a corpus as word numbers, document after document, in one
// flat array: the counting passes of the exploratory analysis walk it again
// and again without touching the texts.
#include <cstdint>
#include <span>
#include <vector>

namespace corvela {

struct Documentos {
  std::vector<uint32_t> tokens;
  std::vector<uint64_t> inicio{0};  // document d holds tokens[inicio[d] .. inicio[d + 1])

  size_t quantidade() const { return inicio.size() - 1; }
  std::span<const uint32_t> documento(size_t d) const {
    return {tokens.data() + inicio[d], static_cast<size_t>(inicio[d + 1] - inicio[d])};
  }
  void fechar_documento() { inicio.push_back(tokens.size()); }
};

}  // namespace corvela
