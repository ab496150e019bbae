#pragma once
// The most frequent n-grams (n >= 2) of a corpus, exact, without counting
// every distinct n-gram of size 3 and above. Bigrams are counted in full; an
// n-gram occurs at most as often as each of its two (n-1)-grams, so for a
// threshold t the j-grams are counted only where both their (j-1)-grams
// reached t, and t is lowered until the top is certain.
#include <cstdint>
#include <memory>
#include <vector>

#include "services/corpus/documentos.h"

namespace corvela {

struct NGramaContado {
  std::vector<uint32_t> palavras;
  uint64_t n = 0;
};

class ContadorNGramas {
 public:
  // `vocabulario`: the number of distinct words (word numbers are below it).
  ContadorNGramas(const Documentos& docs, size_t vocabulario);
  ~ContadorNGramas();

  // The `k` n-grams of size `tamanho` (>= 2) counted at least `minimo` times,
  // most frequent first, equal counts in order of first occurrence. For
  // bigrams, `soma_filtrada` receives the sum of the counts of all bigrams
  // counted at least `minimo` times.
  std::vector<NGramaContado> mais_frequentes(size_t tamanho, size_t k, uint64_t minimo,
                                             uint64_t* soma_filtrada = nullptr);

 private:
  struct Estado;
  template <typename Forma>
  std::vector<NGramaContado> mais_frequentes_com(const Forma& forma, size_t tamanho, size_t k, uint64_t minimo,
                                                 uint64_t* soma_filtrada);

  const Documentos& docs_;
  unsigned bits_;
  std::shared_ptr<Estado> estado_;  // bigram counts by position, kept between calls
};

}  // namespace corvela
