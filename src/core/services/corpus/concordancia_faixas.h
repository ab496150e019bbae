#pragma once
// The reading tools split the rows over every core: each range of rows fills
// a result of its own, and the results come back in row order to be merged.
#include <map>
#include <mutex>
#include <vector>

#include "common/paralelo.h"

namespace corvela {

// `contar(inicio, fim, parcial)` for the ranges of [primeira, ultima); the
// partial results in row order.
template <class Parcial, class Contar>
std::vector<Parcial> por_faixas(size_t primeira, size_t ultima, Contar&& contar) {
  std::mutex trava;
  std::map<size_t, Parcial> parciais;
  em_paralelo(ultima - primeira, [&](size_t inicio, size_t fim) {
    Parcial parcial;
    contar(primeira + inicio, primeira + fim, parcial);
    std::lock_guard guarda(trava);
    parciais.emplace(inicio, std::move(parcial));
  });
  std::vector<Parcial> out;
  out.reserve(parciais.size());
  for (auto& [inicio, parcial] : parciais) out.push_back(std::move(parcial));
  return out;
}

}  // namespace corvela
