/*
 * Chooses the nodes to draw, renumbers the edges among them and asks igraph for coordinates.
 * subrede fills the selection in the result and returns a smaller network, whose node i is the one
 * at nos[i], so the coordinates line up with nos. Weighted degrees must be filled in beforehand,
 * as the choice depends on them.
 */
#include "services/redes/disposicao_rede.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "services/redes/grafo_igraph.h"

namespace corvela {

namespace {

constexpr igraph_integer_t SEMENTE_DISPOSICAO = 7;
constexpr igraph_integer_t ITERACOES = 500;

// Frees the igraph matrix on every exit, including a throw from the layout. Copying is disabled
// because two owners would free the same memory.
class Matriz {
 public:
  Matriz() { exigir_igraph(igraph_matrix_init(&m, 0, 0)); }
  ~Matriz() { igraph_matrix_destroy(&m); }
  Matriz(const Matriz&) = delete;
  Matriz& operator=(const Matriz&) = delete;
  igraph_matrix_t m;
};

// The drawn nodes and the edges among them, renumbered.
Rede subrede(const Rede& rede, DisposicaoRede& d, size_t max_nos) {
  d.nos.resize(rede.nos.size());
  std::iota(d.nos.begin(), d.nos.end(), size_t{0});
  std::stable_sort(d.nos.begin(), d.nos.end(),
                   [&](size_t a, size_t b) { return rede.nos[a].grau_ponderado > rede.nos[b].grau_ponderado; });
  d.reduzida = d.nos.size() > max_nos;
  if (d.reduzida) d.nos.resize(max_nos);
  std::vector<size_t> posicao(rede.nos.size(), SIZE_MAX);
  // Inverse of nos, with SIZE_MAX for nodes left out. If nos is {4, 1}, an edge from 1 to 4
  // becomes one from 1 to 0.
  for (size_t i = 0; i < d.nos.size(); ++i) posicao[d.nos[i]] = i;
  Rede sub;
  sub.dirigida = rede.dirigida;
  // The nodes stay blank, since the igraph conversion needs only their number.
  sub.nos.resize(d.nos.size());
  for (const auto& a : rede.arestas)
    if (posicao[a.origem] != SIZE_MAX && posicao[a.destino] != SIZE_MAX)
      sub.arestas.push_back({posicao[a.origem], posicao[a.destino], a.peso});
  d.arestas = sub.arestas;
  return sub;
}

}  // namespace

DisposicaoRede dispor_rede(const Rede& rede, size_t max_nos) {
  DisposicaoRede d;
  Rede sub = subrede(rede, d, max_nos);
  if (sub.nos.empty()) return d;
  GrafoIgraph g(sub, GrafoIgraph::Forma::NaoDirigido);
  Matriz posicoes;
  // Seeds igraph's shared default generator, so this must come right before the layout; other
  // draws in between would change the placement.
  igraph_rng_seed(igraph_rng_default(), SEMENTE_DISPOSICAO);
  // The false flag makes igraph choose the starting positions instead of reading the empty matrix.
  // The starting temperature is the square root of the node count, 10 for 100 nodes, and the four
  // null pointers leave coordinates unbounded.
  exigir_igraph(igraph_layout_fruchterman_reingold(
      g.grafo(), &posicoes.m, false, ITERACOES, std::sqrt(static_cast<double>(sub.nos.size())), IGRAPH_LAYOUT_AUTOGRID,
      g.pesos(), nullptr, nullptr, nullptr, nullptr));
  d.x.resize(sub.nos.size());
  d.y.resize(sub.nos.size());
  for (size_t i = 0; i < sub.nos.size(); ++i) {
    d.x[i] = MATRIX(posicoes.m, i, 0);
    d.y[i] = MATRIX(posicoes.m, i, 1);
  }
  return d;
}

}  // namespace corvela
