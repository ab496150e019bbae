#pragma once
// Aho–Corasick automaton over bytes: finds every occurrence of every pattern
// (overlapping ones included) in one left-to-right pass over a text. Used to
// match a whole dictionary against a text at once instead of one scan per term.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvela {

class AhoCorasick {
 public:
  // Patterns must be non-empty; their index is their identifier.
  explicit AhoCorasick(const std::vector<std::string>& padroes);

  size_t tamanho_padrao(uint32_t padrao) const { return tamanhos_[padrao]; }

  // Calls encontrou(padrao, fim) for every occurrence, `fim` being the byte
  // offset just past it.
  template <typename F>
  void procurar(std::string_view texto, F&& encontrou) const {
    int32_t estado = 0;
    for (size_t i = 0; i < texto.size(); ++i) {
      estado = transicoes_[static_cast<size_t>(estado) * n_classes_ + classe_[static_cast<uint8_t>(texto[i])]];
      for (uint32_t k = inicio_saida_[estado]; k < inicio_saida_[estado + 1]; ++k) encontrou(saidas_[k], i + 1);
    }
  }

 private:
  // Bytes that occur in no pattern share class 0, which keeps the table small.
  std::array<uint16_t, 256> classe_{};
  size_t n_classes_ = 1;
  std::vector<int32_t> transicoes_;
  std::vector<uint32_t> inicio_saida_;  // outputs of state s: saidas_[inicio_saida_[s] .. inicio_saida_[s+1])
  std::vector<uint32_t> saidas_;
  std::vector<size_t> tamanhos_;
};

}  // namespace corvela
