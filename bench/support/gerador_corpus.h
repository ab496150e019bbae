#pragma once
// Generated corpora shaped like collected YouTube comments, for benchmarks:
// the 11 corpus columns, Portuguese texts with URLs, e-mails, mentions and
// emojis, and authors who comment many times.
#include <cstddef>
#include <cstdint>

#include "common/record_table.h"

namespace corvela {

// Deterministic for a given seed; comment ids are unique.
RecordTable gerar_corpus(size_t n, uint64_t semente);

}  // namespace corvela
