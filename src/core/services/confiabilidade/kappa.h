#pragma once
// Chance-corrected agreement for categories: Cohen's kappa between exactly two
// coders (with its large-sample standard error), Fleiss' kappa for any fixed
// number of coders per unit.
#include <cstdint>
#include <optional>
#include <utility>

#include "services/confiabilidade/codificacoes.h"
#include "services/confiabilidade/medida.h"

namespace corvela {

struct KappaCohen {
  Medida kappa;
  std::optional<double> erro_padrao;
  std::optional<std::pair<double, double>> ic95;
  int64_t unidades = 0;  // coded by both
};

// Over the units both coders coded. The standard error is the one of
// Fleiss, Cohen and Everitt (1969), which does not assume kappa is zero.
KappaCohen kappa_cohen(const Codificacoes& dados);

struct KappaFleiss {
  Medida kappa;
  int64_t unidades = 0;  // units with two or more codings
  int64_t codificacoes_por_unidade = 0;
};

// Over the units with two or more codings, which must all have the same
// number of them; otherwise undefined.
KappaFleiss kappa_fleiss(const Codificacoes& dados);

}  // namespace corvela
