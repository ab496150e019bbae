#pragma once
// The most frequent n-grams (n >= 2) of a corpus, exact, without counting
// every distinct n-gram: an n-gram occurs at most as often as each of its two
// (n-1)-grams, so for a threshold t the j-grams are counted only where both
// their (j-1)-grams reached t (words first, then pairs, and so on up to n),
// and t is lowered until the top is certain.
#include <cstdint>
#include <vector>

#include "services/corpus/documentos.h"

namespace corvela {

struct NGramaContado {
  std::vector<uint32_t> palavras;
  uint64_t n = 0;
};

// The `k` n-grams of size `tamanho` counted at least `minimo` times, most
// frequent first, equal counts in order of first occurrence. `frequencia` is
// each word's count. With `soma_filtrada`, also the sum of the counts of all
// n-grams counted at least `minimo` times.
std::vector<NGramaContado> ngramas_mais_frequentes(const Documentos& docs, const std::vector<uint64_t>& frequencia,
                                                   size_t tamanho, size_t k, uint64_t minimo,
                                                   uint64_t* soma_filtrada = nullptr);

}  // namespace corvela
