#pragma once
// Raw agreement: between every pair of coders of a unit, per category, in the
// two coders' confusion matrix, and the units on which the coders differ.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/confiabilidade/codificacoes.h"
#include "services/confiabilidade/medida.h"

namespace corvela {

// Every code used, numbers in numeric order before texts in text order.
std::vector<std::string> categorias_usadas(const Codificacoes& dados);

// The mean over the units coded by two or more of the share of their coder
// pairs that agree.
Medida concordancia_percentual(const Codificacoes& dados);

struct ConcordanciaCategoria {
  std::string categoria;
  // Positive specific agreement: of the pairs in which one side is this
  // category, the share in which both are.
  Medida concordancia;
  int64_t codificacoes = 0;  // codings with this category in units coded by two or more
};
std::vector<ConcordanciaCategoria> concordancia_por_categoria(const Codificacoes& dados);

struct MatrizConfusao {
  std::vector<std::string> categorias;
  std::vector<std::vector<int64_t>> contagens;  // [first coder's][second coder's]
};
// Only for exactly two coders, over the units both coded.
std::optional<MatrizConfusao> matriz_confusao(const Codificacoes& dados);

struct Discordancia {
  size_t linha = 0;  // the unit's position in the data
  std::string unidade;
  std::vector<std::optional<std::string>> codigos;  // one per coder
};
// Units coded by two or more whose codes are not all the same, in data order.
std::vector<Discordancia> discordancias(const Codificacoes& dados);

}  // namespace corvela
