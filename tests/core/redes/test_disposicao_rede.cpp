// The drawing's placement: the most connected nodes, the edges among them,
// finite and repeatable positions.
#include <gtest/gtest.h>

#include <cmath>

#include "services/redes/disposicao_rede.h"
#include "services/redes/metricas_rede.h"

using namespace corvela;

TEST(DisposicaoRede, MaisConectadosComAsArestasEntreEles) {
  Rede r;
  for (const char* n : {"a", "b", "c", "d", "e"}) r.nos.push_back({.rotulo = n, .tipo = "autor"});
  r.arestas = {{0, 1, 2}, {1, 0, 1}, {1, 2, 5}, {2, 2, 1}, {3, 4, 1}};
  calcular_metricas(r);
  DisposicaoRede d = dispor_rede(r, 3);
  EXPECT_TRUE(d.reduzida);
  // Weighted degrees: a 3, b 8, c 7, d 1, e 1.
  EXPECT_EQ(d.nos, (std::vector<size_t>{1, 2, 0}));
  ASSERT_EQ(d.arestas.size(), 4u);
  for (const auto& a : d.arestas) {
    EXPECT_LT(a.origem, 3u);
    EXPECT_LT(a.destino, 3u);
  }
  ASSERT_EQ(d.x.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(d.x[i]) && std::isfinite(d.y[i]));
  DisposicaoRede outra = dispor_rede(r, 3);
  EXPECT_EQ(outra.x, d.x);
  EXPECT_EQ(outra.y, d.y);
  EXPECT_FALSE(dispor_rede(r).reduzida);
  EXPECT_TRUE(dispor_rede(Rede{}).nos.empty());
}
