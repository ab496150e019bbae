/*
 * Copies a network into igraph's own structures and turns igraph's error codes into exceptions.
 * The constructor installs the quiet handlers, merges edges if asked, then builds the graph and a
 * weight vector in the same edge order; the destructor frees both.
 */
#include "services/redes/grafo_igraph.h"

#include <unordered_map>

#include "common/errors.h"

namespace corvela {

void exigir_igraph(igraph_error_t codigo) {
  if (codigo != IGRAPH_SUCCESS)
    throw RuntimeError(std::string("Falha no cálculo da rede (igraph): ") + igraph_strerror(codigo) + ".");
}

namespace {

// igraph's default handler aborts the program; errors come back as codes instead.
void sem_abortar() {
  // The static initialiser runs once, on the first call; later calls do nothing.
  static const bool feito = [] {
    igraph_set_error_handler(igraph_error_handler_ignore);
    igraph_set_warning_handler(igraph_warning_handler_ignore);
    return true;
  }();
  (void)feito;
}

}  // namespace

GrafoIgraph::GrafoIgraph(const Rede& rede, Forma forma) {
  sem_abortar();
  std::vector<ArestaRede> arestas;
  if (forma == Forma::Original) {
    arestas = rede.arestas;
  } else {
    std::unordered_map<uint64_t, size_t> vistas;
    for (auto a : rede.arestas) {
      // Puts the lower index first so that both directions share a key: 2 to 5 with weight 4 and 5
      // to 2 with weight 3 become one edge of weight 7.
      if (a.destino < a.origem) std::swap(a.origem, a.destino);
      uint64_t k = (static_cast<uint64_t>(a.origem) << 32) | a.destino;
      auto [p, nova] = vistas.emplace(k, arestas.size());
      if (nova)
        arestas.push_back(a);
      else
        arestas[p->second].peso += a.peso;
    }
  }
  igraph_vector_int_t pontas;
  exigir_igraph(igraph_vector_int_init(&pontas, static_cast<igraph_integer_t>(2 * arestas.size())));
  exigir_igraph(igraph_vector_init(&pesos_, static_cast<igraph_integer_t>(arestas.size())));
  for (size_t i = 0; i < arestas.size(); ++i) {
    // igraph takes a flat list of endpoints, so edge i fills places 2i and 2i + 1, and its weight
    // must sit at i.
    VECTOR(pontas)[2 * i] = static_cast<igraph_integer_t>(arestas[i].origem);
    VECTOR(pontas)[2 * i + 1] = static_cast<igraph_integer_t>(arestas[i].destino);
    VECTOR(pesos_)[i] = static_cast<igraph_real_t>(arestas[i].peso);
  }
  bool dirigido = rede.dirigida && forma == Forma::Original;
  // Passing the node count keeps nodes without edges, so igraph's vertex numbers match the
  // positions in rede.nos.
  igraph_error_t r = igraph_create(&grafo_, &pontas, static_cast<igraph_integer_t>(rede.nos.size()), dirigido);
  igraph_vector_int_destroy(&pontas);
  if (r != IGRAPH_SUCCESS) {
    // The destructor does not run when a constructor throws, so the weights are released here
    // first.
    igraph_vector_destroy(&pesos_);
    exigir_igraph(r);
  }
}

GrafoIgraph::~GrafoIgraph() {
  igraph_destroy(&grafo_);
  igraph_vector_destroy(&pesos_);
}

}  // namespace corvela
