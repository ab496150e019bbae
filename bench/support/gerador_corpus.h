#pragma once
// Generated corpora shaped like collected YouTube comments, for benchmarks:
// the 11 corpus columns, Portuguese texts with URLs, e-mails, mentions and
// emojis, and authors who comment many times.
#include <cstddef>
#include <cstdint>

#include "common/record_table.h"

namespace corvela {

// The number of comments of the benchmarks' corpus: CORVELA_BENCH_REGISTROS, 1,000,000 by default.
size_t comentarios_do_benchmark();

// Deterministic for a given seed; comment ids are unique. Each text has
// `comprimento_dos_textos` times as many words as an ordinary comment.
RecordTable gerar_corpus(size_t n, uint64_t semente, size_t comprimento_dos_textos = 1);

// 1,000 terms in 40 categories: a few that the generated texts hold, most that they never do.
RecordTable dicionario_de_mil_termos();

}  // namespace corvela
