#include "services/corpus/colunas_paralelas.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "common/paralelo.h"

namespace corvela {

namespace {

constexpr uintptr_t PAGINA_GRANDE = uintptr_t{2} << 20;

// `linhas` null cells whose storage is asked to be backed by large pages
// before it is first touched: a column of a million cells would otherwise
// cost thousands of page faults, each one dearer than writing its page.
std::vector<Value> coluna_nula(size_t linhas) {
  std::vector<Value> v;
  v.reserve(linhas);
  const auto inicio = reinterpret_cast<uintptr_t>(v.data());
  const uintptr_t alinhado = (inicio + PAGINA_GRANDE - 1) & ~(PAGINA_GRANDE - 1);
  const uintptr_t fim = (inicio + linhas * sizeof(Value)) & ~(PAGINA_GRANDE - 1);
  if (fim > alinhado) madvise(reinterpret_cast<void*>(alinhado), fim - alinhado, MADV_HUGEPAGE);
  v.resize(linhas);
  return v;
}

}  // namespace

std::vector<std::vector<Value>> colunas_nulas(size_t quantas, size_t linhas) {
  std::vector<std::vector<Value>> out(quantas);
  em_paralelo(linhas, [&](size_t inicio, size_t fim) {
    // Column k goes to the range holding row k * linhas / quantas.
    for (size_t k = 0; k < quantas; ++k) {
      const size_t linha = k * linhas / quantas;
      if (linha >= inicio && linha < fim) out[k] = coluna_nula(linhas);
    }
  });
  return out;
}

}  // namespace corvela
