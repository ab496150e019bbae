#pragma once
// Krippendorff's alpha from the coincidence matrix of the pairable values,
// for nominal, ordinal, interval and ratio codes, with missing codings; and
// its bootstrap interval over the units that hold pairable values.
#include <cstdint>
#include <optional>
#include <utility>

#include "services/confiabilidade/codificacoes.h"
#include "services/confiabilidade/medida.h"

namespace corvela {

struct OpcoesBootstrap {
  int reamostragens = 1000;
  uint64_t semente = 42;
};

struct AlfaKrippendorff {
  Medida alfa;
  int64_t valores_pareaveis = 0;  // n of the coincidence matrix
  std::optional<std::pair<double, double>> ic95;
  OpcoesBootstrap bootstrap;
  int reamostragens_definidas = 0;  // resamples in which alpha was defined
};

AlfaKrippendorff alfa_krippendorff(const Codificacoes& dados, NivelMedida nivel, const OpcoesBootstrap& bootstrap = {});

}  // namespace corvela
