#pragma once
// What a network's structure says: size, density, reciprocity, components,
// communities, and who is most central.
#include <cstdint>
#include <optional>

#include "common/value.h"
#include "services/redes/rede.h"

namespace corvela {

struct MetricasRede {
  int64_t nos = 0;
  int64_t arestas = 0;
  int64_t peso_total = 0;
  // Edges from a node to itself (people answer themselves).
  int64_t lacos = 0;
  // Edges between distinct nodes over the possible ones; none below two nodes.
  std::optional<double> densidade;
  // Share of directed edges answered back, loops left out; none when undirected or without edges.
  std::optional<double> reciprocidade;
  int64_t componentes = 0;
  // Share of the nodes in the largest weakly connected component.
  double maior_componente = 0;
  // Louvain on the undirected weighted graph.
  int64_t comunidades = 0;
  std::optional<double> modularidade;
  // {"grau_entrada": [...], "grau_saida": [...], "grau_ponderado": [...]}, each
  // the ten highest as {"rotulo", "valor"}, ties by label.
  Object principais;
};

// Computes the metrics and fills each node's degrees and community.
MetricasRede calcular_metricas(Rede& rede);

// The metrics as one object, keys in a fixed order (absent figures are null).
Object metricas_em_json(const MetricasRede& m);

}  // namespace corvela
