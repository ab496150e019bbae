#pragma once
// Reproducible stratified sampling for close reading.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/record_table.h"

namespace corvela {

// At most `tamanho` rows of every value of `coluna` (strata in ascending order
// of their value, nulls last), drawn by a permutation seeded with `semente`
// anew for every stratum. The same inputs give the same sample on every platform.
RecordTable amostrar(const RecordTable& corpus, const std::string& coluna, int64_t tamanho, int64_t semente);

// The rows at these positions of the corpus, in this order.
using ColherLinhas = std::function<RecordTable(const std::vector<size_t>& linhas)>;
// The same draw made from `estratos`, which needs only the stratum column of
// the corpus: `colher` then brings the drawn rows from wherever the corpus is.
RecordTable amostrar(const RecordTable& estratos, const std::string& coluna, int64_t tamanho, int64_t semente,
                     const ColherLinhas& colher);

}  // namespace corvela
