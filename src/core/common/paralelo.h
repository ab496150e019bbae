#pragma once
// Splits the rows [0, linhas) into contiguous ranges, one per core, and runs
// `faixa(inicio, fim)` on each; the calling thread takes the first range.
// Small inputs run on the calling thread alone. The first exception thrown by
// any range is rethrown here after every range has finished.
#include <cstddef>
#include <functional>

#include "common/acompanhamento.h"

namespace corvela {

// Below this many rows a second thread costs more than it saves.
inline constexpr size_t LINHAS_POR_NUCLEO_MINIMO = 20000;

void em_paralelo(size_t linhas, const std::function<void(size_t inicio, size_t fim)>& faixa);

// The same, each range run a batch at a time: between batches the rows done
// by every range are reported (one report at a time) and the stop is checked,
// so a stop ends the job within a batch. An empty `acompanhamento` runs as above.
void em_paralelo(size_t linhas, const std::function<void(size_t inicio, size_t fim)>& faixa,
                 const Acompanhamento& acompanhamento);

}  // namespace corvela
