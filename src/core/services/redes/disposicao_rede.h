#pragma once
// Where a network's drawing places its nodes: igraph's Fruchterman–Reingold
// layout of the most connected nodes.
#include <cstddef>
#include <vector>

#include "services/redes/rede.h"

namespace corvela {

inline constexpr size_t MAX_NOS_DESENHO = 1500;

struct DisposicaoRede {
  // Indices into the network's nodes, highest weighted degree first.
  std::vector<size_t> nos;
  // One (x, y) per drawn node, in the same order.
  std::vector<double> x, y;
  // Edges among the drawn nodes, as positions in `nos`.
  std::vector<ArestaRede> arestas;
  // True when the network had more nodes than were drawn.
  bool reduzida = false;
};

// The same network always gives the same placement (fixed seed).
DisposicaoRede dispor_rede(const Rede& rede, size_t max_nos = MAX_NOS_DESENHO);

}  // namespace corvela
