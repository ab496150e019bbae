/*
 * Checks that em_paralelo hands out each row exactly once and brings an exception from a range
 * back to the caller.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "common/paralelo.h"

namespace corvela {
namespace {

TEST(EmParalelo, CadaLinhaPassaUmaVezPorFaixasContiguas) {
  // No rows, very few, and three minimum shares plus 5, which do not split evenly.
  for (size_t linhas : {size_t{0}, size_t{7}, LINHAS_POR_NUCLEO_MINIMO * 3 + 5}) {
    // The counters are atomic because ranges may run on different threads.
    std::vector<std::atomic<int>> vistas(linhas);
    em_paralelo(linhas, [&](size_t inicio, size_t fim) {
      ASSERT_LE(inicio, fim);
      for (size_t i = inicio; i < fim; ++i) ++vistas[i];
    });
    for (size_t i = 0; i < linhas; ++i) ASSERT_EQ(vistas[i], 1) << "linha " << i << " de " << linhas;
  }
}

TEST(EmParalelo, FalhaDeUmaFaixaChegaAoChamador) {
  size_t linhas = LINHAS_POR_NUCLEO_MINIMO * 4;
  EXPECT_THROW(em_paralelo(linhas,
                           [&](size_t, size_t fim) {
                             // Only the range that reaches the end throws.
                             if (fim == linhas) throw std::runtime_error("última faixa");
                           }),
               std::runtime_error);
}

}  // namespace
}  // namespace corvela
