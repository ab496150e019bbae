#pragma once
// Output columns for the text services, which fill them by row range on every
// core (common/paralelo.h).
#include <cstddef>
#include <vector>

#include "common/value.h"

namespace corvela {

// `quantas` columns of `linhas` null cells. Each is allocated by one of the
// range threads: first touching that much fresh memory costs about as much as
// filling it, so it is shared out too.
std::vector<std::vector<Value>> colunas_nulas(size_t quantas, size_t linhas);

}  // namespace corvela
