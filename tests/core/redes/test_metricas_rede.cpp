// Metrics of small graphs whose figures are worked out by hand.
#include <gtest/gtest.h>

#include "services/redes/metricas_rede.h"

using namespace corvela;

namespace {

// Builds small graphs in memory, runs the metrics over them and compares the results with
// hand-worked figures. Edges name their nodes by index, and the helper labels the nodes a, b, c
// and so on, so an expected label maps straight back to an index. calcular_metricas returns the
// totals and also writes degrees and communities into the nodes of the graph it is given, so node
// checks must follow the call.
Rede rede_de(size_t nos, std::vector<ArestaRede> arestas, bool dirigida = true) {
  Rede r;
  r.dirigida = dirigida;
  for (size_t i = 0; i < nos; ++i)
    r.nos.push_back({.rotulo = std::string(1, static_cast<char>('a' + i)), .tipo = "autor"});
  r.arestas = std::move(arestas);
  return r;
}

// a<->b (2 and 1), b->c, a loop on c, and d->e apart.
TEST(MetricasRede, ValoresDeUmGrafoPequeno) {
  Rede r = rede_de(5, {{0, 1, 2}, {1, 0, 1}, {1, 2, 1}, {2, 2, 1}, {3, 4, 3}});
  MetricasRede m = calcular_metricas(r);
  EXPECT_EQ(m.nos, 5);
  EXPECT_EQ(m.arestas, 5);
  EXPECT_EQ(m.peso_total, 8);
  EXPECT_EQ(m.lacos, 1);
  // The loop on c is left out: 4 edges over 5 * 4 ordered pairs.
  EXPECT_DOUBLE_EQ(*m.densidade, 4.0 / 20.0);
  // Of the 4 edges that are not loops, only a->b and b->a have a return edge: 2/4.
  EXPECT_DOUBLE_EQ(*m.reciprocidade, 0.5);
  EXPECT_EQ(m.componentes, 2);
  EXPECT_DOUBLE_EQ(m.maior_componente, 0.6);
  std::vector<int64_t> entrada, saida;
  std::vector<double> ponderado;
  for (const auto& n : r.nos) {
    entrada.push_back(n.grau_entrada);
    saida.push_back(n.grau_saida);
    ponderado.push_back(n.grau_ponderado);
  }
  EXPECT_EQ(entrada, (std::vector<int64_t>{1, 1, 2, 0, 1}));
  EXPECT_EQ(saida, (std::vector<int64_t>{1, 2, 1, 1, 0}));
  // In and out weights are summed, so a loop counts twice: c has 1 from b plus 1 + 1 from its
  // loop, 3.
  EXPECT_EQ(ponderado, (std::vector<double>{3, 4, 3, 3, 3}));
  // Ties broken by label.
  const List& top = m.principais.get("grau_ponderado").as_list();
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0]["rotulo"], Value("b"));
  EXPECT_EQ(top[1]["rotulo"], Value("a"));
  EXPECT_EQ(m.principais.get("grau_entrada").as_list()[0]["rotulo"], Value("c"));
  EXPECT_GE(m.comunidades, 2);
}

// Two five-cliques joined by one edge.
TEST(MetricasRede, LouvainAchaDuasComunidadesPlantadas) {
  std::vector<ArestaRede> arestas;
  for (size_t base : {0u, 5u})
    for (size_t i = 0; i < 5; ++i)
      for (size_t j = i + 1; j < 5; ++j) arestas.push_back({base + i, base + j, 1});
  arestas.push_back({4, 5, 1});
  Rede r = rede_de(10, arestas, false);
  MetricasRede m = calcular_metricas(r);
  EXPECT_EQ(m.comunidades, 2);
  // Each clique holds 10 of the 21 edges and half of the total degree, so the planted split scores
  // 20/21 - 1/2, about 0.45.
  EXPECT_GT(*m.modularidade, 0.3);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(r.nos[i].comunidade, r.nos[0].comunidade);
  for (size_t i = 6; i < 10; ++i) EXPECT_EQ(r.nos[i].comunidade, r.nos[5].comunidade);
  EXPECT_NE(r.nos[0].comunidade, r.nos[5].comunidade);
  EXPECT_FALSE(m.reciprocidade);
  // Undirected pairs count once: 10 * 9 / 2 = 45.
  EXPECT_DOUBLE_EQ(*m.densidade, 21.0 / 45.0);
}

TEST(MetricasRede, RedeVaziaDeixaIndefinidasAsRazoes) {
  Rede r = rede_de(0, {});
  MetricasRede m = calcular_metricas(r);
  Object j = metricas_em_json(m);
  EXPECT_EQ(j.get("nos"), Value(0));
  EXPECT_TRUE(j.get("densidade").is_null());
  EXPECT_TRUE(j.get("reciprocidade").is_null());
  EXPECT_TRUE(j.get("modularidade").is_null());
  EXPECT_EQ(j.get("comunidades"), Value(0));
  std::vector<std::string> chaves;
  for (const auto& [k, v] : j) chaves.push_back(k);
  // The order of the keys is compared too, not just their presence.
  EXPECT_EQ(chaves,
            (std::vector<std::string>{"nos", "arestas", "peso_total", "lacos", "densidade", "reciprocidade",
                                      "componentes", "maior_componente", "comunidades", "modularidade", "principais"}));
}

}  // namespace
