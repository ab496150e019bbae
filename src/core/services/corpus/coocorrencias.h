#pragma once
// The most frequent co-occurring word pairs of a corpus (each pair counted once
// per document), exact. A pair occurs in at most as many documents as its
// rarer word, so the pairs of the words found in the most documents are
// counted in a small dense matrix; when the top pairs found there are
// certainly the top pairs of the corpus, no other pair is counted at all.
#include <cstdint>
#include <vector>

#include "services/corpus/documentos.h"

namespace corvela {

struct ParContado {
  uint32_t a = 0, b = 0;  // a before b in code-point order
  uint64_t n = 0;
};

// `posto` gives each word's position in code-point order. The `k` pairs with
// the most documents, most first, equal counts in order of first occurrence
// (document by document, pairs of a document in code-point order). The dense
// matrix holds at most `limite_denso` words (0: count every pair in a table).
std::vector<ParContado> pares_mais_frequentes(const Documentos& docs, const std::vector<uint32_t>& posto, size_t k,
                                              size_t limite_denso = 2048);

}  // namespace corvela
