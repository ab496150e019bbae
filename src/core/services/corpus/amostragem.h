#pragma once
// Reproducible stratified sampling for close reading.
#include <cstdint>
#include <string>

#include "common/record_table.h"

namespace corvela {

// At most `tamanho` rows of every value of `coluna` (strata in ascending order
// of their value, nulls last), drawn by a permutation seeded with `semente`
// anew for every stratum. The same inputs give the same sample on every platform.
RecordTable amostrar(const RecordTable& corpus, const std::string& coluna, int64_t tamanho, int64_t semente);

}  // namespace corvela
