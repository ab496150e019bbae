/*
 * Turns a network into figures. Counts, total weight and density come straight from the edge list,
 * while degrees, components and communities come from igraph and are copied back. igraph's results
 * are read by position, so vertex i has to be `rede.nos[i]`. The rankings read the degrees stored
 * in the nodes, so they are built last.
 */
#include "services/redes/metricas_rede.h"

#include <algorithm>
#include <numeric>

#include "services/redes/grafo_igraph.h"

namespace corvela {

namespace {

// Fixed seed: the same network gives the same communities on every run.
constexpr igraph_integer_t SEMENTE_LOUVAIN = 20240101;

// Owns an igraph vector so that it is destroyed on every way out of a scope, an exception
// included. Copying is barred because two copies would destroy the same storage.
class VetorInt {
 public:
  VetorInt() { exigir_igraph(igraph_vector_int_init(&v, 0)); }
  ~VetorInt() { igraph_vector_int_destroy(&v); }
  VetorInt(const VetorInt&) = delete;
  VetorInt& operator=(const VetorInt&) = delete;
  igraph_vector_int_t v;
};

class VetorReal {
 public:
  VetorReal() { exigir_igraph(igraph_vector_init(&v, 0)); }
  ~VetorReal() { igraph_vector_destroy(&v); }
  VetorReal(const VetorReal&) = delete;
  VetorReal& operator=(const VetorReal&) = delete;
  igraph_vector_t v;
};

// Loops count: an edge A to B of weight 3 and a loop on A of weight 2 give A in-degree 1,
// out-degree 2 and strength 3 + 2 + 2 = 7. On an undirected igraph graph the mode is ignored, so
// in-degree and out-degree come out equal.
void graus(const GrafoIgraph& g, Rede& rede) {
  VetorInt entrada, saida;
  VetorReal forca;
  exigir_igraph(igraph_degree(g.grafo(), &entrada.v, igraph_vss_all(), IGRAPH_IN, true));
  exigir_igraph(igraph_degree(g.grafo(), &saida.v, igraph_vss_all(), IGRAPH_OUT, true));
  exigir_igraph(igraph_strength(g.grafo(), &forca.v, igraph_vss_all(), IGRAPH_ALL, true, g.pesos()));
  for (size_t i = 0; i < rede.nos.size(); ++i) {
    rede.nos[i].grau_entrada = VECTOR(entrada.v)[i];
    rede.nos[i].grau_saida = VECTOR(saida.v)[i];
    rede.nos[i].grau_ponderado = VECTOR(forca.v)[i];
  }
}

void componentes(const GrafoIgraph& g, size_t nos, MetricasRede& m) {
  VetorInt pertence, tamanhos;
  igraph_integer_t quantos = 0;
  exigir_igraph(igraph_connected_components(g.grafo(), &pertence.v, &tamanhos.v, &quantos, IGRAPH_WEAK));
  m.componentes = quantos;
  // An empty graph has no component sizes, and igraph's maximum needs at least one element. With
  // components of 3 and 2 nodes the share is 3 / 5 = 0.6.
  igraph_integer_t maior = quantos ? igraph_vector_int_max(&tamanhos.v) : 0;
  m.maior_componente = nos ? static_cast<double>(maior) / static_cast<double>(nos) : 0;
}

void comunidades(Rede& rede, MetricasRede& m) {
  // Louvain works on undirected graphs only, so this step builds its own graph instead of taking
  // the one used for the degrees.
  GrafoIgraph g(rede, GrafoIgraph::Forma::NaoDirigido);
  VetorInt pertence;
  VetorReal modularidades;
  // The algorithm visits vertices in random order, so the seed has to be set right before it. This
  // resets igraph's default generator, which other igraph calls share.
  igraph_rng_seed(igraph_rng_default(), SEMENTE_LOUVAIN);
  exigir_igraph(igraph_community_multilevel(g.grafo(), g.pesos(), 1.0, &pertence.v, nullptr, &modularidades.v));
  igraph_integer_t maior = -1;
  for (size_t i = 0; i < rede.nos.size(); ++i) {
    rede.nos[i].comunidade = VECTOR(pertence.v)[i];
    maior = std::max(maior, VECTOR(pertence.v)[i]);
  }
  // Community ids run from 0 without gaps, so the highest plus one is the count: 0, 0, 1, 2 give
  // 3.
  m.comunidades = maior + 1;
  igraph_real_t q = 0;
  exigir_igraph(igraph_modularity(g.grafo(), &pertence.v, g.pesos(), 1.0, false, &q));
  m.modularidade = q;
}

// Sorts indices rather than nodes, and only as far as the first ten places. Fewer than ten nodes
// give a shorter list.
List dez_maiores(const Rede& rede, auto valor) {
  std::vector<size_t> ordem(rede.nos.size());
  std::iota(ordem.begin(), ordem.end(), size_t{0});
  auto antes = [&](size_t a, size_t b) {
    if (valor(rede.nos[a]) != valor(rede.nos[b])) return valor(rede.nos[a]) > valor(rede.nos[b]);
    return rede.nos[a].rotulo < rede.nos[b].rotulo;
  };
  size_t n = std::min<size_t>(10, ordem.size());
  std::partial_sort(ordem.begin(), ordem.begin() + static_cast<std::ptrdiff_t>(n), ordem.end(), antes);
  List lista;
  for (size_t i = 0; i < n; ++i)
    lista.push_back(Object{{"rotulo", rede.nos[ordem[i]].rotulo}, {"valor", Value(valor(rede.nos[ordem[i]]))}});
  return lista;
}

Value opcional(const std::optional<double>& v) { return v ? Value(*v) : Value(); }

}  // namespace

MetricasRede calcular_metricas(Rede& rede) {
  MetricasRede m;
  m.nos = static_cast<int64_t>(rede.nos.size());
  m.arestas = static_cast<int64_t>(rede.arestas.size());
  int64_t entre_distintos = 0;
  for (const auto& a : rede.arestas) {
    m.peso_total += a.peso;
    if (a.origem == a.destino)
      ++m.lacos;
    else
      ++entre_distintos;
  }
  if (m.nos >= 2) {
    double n = static_cast<double>(m.nos);
    // Loops are left out on both sides of the ratio. With 4 nodes and 3 edges between distinct
    // nodes, a directed network gives 3 / 12 = 0.25 and an undirected one 3 / 6 = 0.5.
    double possiveis = rede.dirigida ? n * (n - 1) : n * (n - 1) / 2;
    m.densidade = static_cast<double>(entre_distintos) / possiveis;
  }
  GrafoIgraph g(rede, GrafoIgraph::Forma::Original);
  graus(g, rede);
  // With loops ignored and no other edge the ratio would be 0 / 0, so the figure stays absent.
  if (rede.dirigida && entre_distintos > 0) {
    igraph_real_t r = 0;
    exigir_igraph(igraph_reciprocity(g.grafo(), &r, true, IGRAPH_RECIPROCITY_DEFAULT));
    m.reciprocidade = r;
  }
  componentes(g, rede.nos.size(), m);
  // Without edges the count stays 0, the modularity stays absent and the nodes keep the community
  // they came with.
  if (m.arestas > 0) comunidades(rede, m);
  m.principais = Object{
      {"grau_entrada", dez_maiores(rede, [](const NoRede& n) { return n.grau_entrada; })},
      {"grau_saida", dez_maiores(rede, [](const NoRede& n) { return n.grau_saida; })},
      {"grau_ponderado", dez_maiores(rede, [](const NoRede& n) { return n.grau_ponderado; })},
  };
  return m;
}

Object metricas_em_json(const MetricasRede& m) {
  return Object{{"nos", m.nos},
                {"arestas", m.arestas},
                {"peso_total", m.peso_total},
                {"lacos", m.lacos},
                {"densidade", opcional(m.densidade)},
                {"reciprocidade", opcional(m.reciprocidade)},
                {"componentes", m.componentes},
                {"maior_componente", m.maior_componente},
                {"comunidades", m.comunidades},
                {"modularidade", opcional(m.modularidade)},
                {"principais", m.principais}};
}

}  // namespace corvela
