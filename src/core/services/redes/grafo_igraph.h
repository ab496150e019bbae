#pragma once
// A network handed to igraph, owning the igraph objects it creates.
#include <igraph.h>

#include "services/redes/rede.h"

namespace corvela {

class GrafoIgraph {
 public:
  // The network as it is, or with each pair of opposite edges merged and their
  // weights summed (`nao_dirigido`), as community detection wants it.
  enum class Forma { Original, NaoDirigido };
  GrafoIgraph(const Rede& rede, Forma forma);
  ~GrafoIgraph();
  GrafoIgraph(const GrafoIgraph&) = delete;
  GrafoIgraph& operator=(const GrafoIgraph&) = delete;

  const igraph_t* grafo() const { return &grafo_; }
  const igraph_vector_t* pesos() const { return &pesos_; }

 private:
  igraph_t grafo_;
  igraph_vector_t pesos_;
};

// Throws RuntimeError naming igraph's message when a call fails.
void exigir_igraph(igraph_error_t codigo);

}  // namespace corvela
