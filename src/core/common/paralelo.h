#pragma once
// Splits the rows [0, linhas) into contiguous ranges, one per core, and runs
// `faixa(inicio, fim)` on each; the calling thread takes the first range.
// Small inputs run on the calling thread alone. The first exception thrown by
// any range is rethrown here after every range has finished.
#include <cstddef>
#include <functional>

namespace corvela {

// Below this many rows a second thread costs more than it saves.
inline constexpr size_t LINHAS_POR_NUCLEO_MINIMO = 20000;

void em_paralelo(size_t linhas, const std::function<void(size_t inicio, size_t fim)>& faixa);

}  // namespace corvela
