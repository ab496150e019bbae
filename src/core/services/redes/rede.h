#pragma once
// An interaction network among commenters: nodes with their figures, weighted
// edges between them, and how it was drawn from the corpus.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvela {

enum class TipoRede { Respostas, Mencoes, AutorVideo };

// "respostas", "mencoes", "autor-video"; ValueError for any other name.
TipoRede tipo_rede_por_nome(std::string_view nome);
std::string nome_do_tipo_rede(TipoRede tipo);

struct NoRede {
  std::string rotulo;
  // "autor", "video" or "externo" (a mentioned name no author of the video has).
  std::string tipo;
  int64_t comentarios = 0;
  int64_t curtidas = 0;
  // Filled by the metrics.
  int64_t grau_entrada = 0;
  int64_t grau_saida = 0;
  double grau_ponderado = 0;
  int64_t comunidade = -1;
};

struct ArestaRede {
  size_t origem = 0;
  size_t destino = 0;
  int64_t peso = 0;
};

struct Rede {
  TipoRede tipo = TipoRede::Respostas;
  // The author-video network is two-mode and undirected; the others point from
  // who writes to whom it is addressed.
  bool dirigida = true;
  std::vector<NoRede> nos;
  // One per ordered pair of nodes (unordered when undirected), in the order met.
  std::vector<ArestaRede> arestas;
  // Replies whose parent comment is not in the dataset give no edge.
  int64_t respostas_sem_pai = 0;
};

}  // namespace corvela
