#pragma once
// Every reliability measure of one set of codings, computed together, and the
// document the command line prints and the project records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/value.h"
#include "services/confiabilidade/alfa_krippendorff.h"
#include "services/confiabilidade/codificacoes.h"
#include "services/confiabilidade/concordancia.h"
#include "services/confiabilidade/kappa.h"

namespace corvela {

struct ResultadoConfiabilidade {
  int64_t unidades = 0;
  int64_t codificadores = 0;
  NivelMedida nivel = NivelMedida::nominal;
  Medida concordancia_percentual;
  std::optional<KappaCohen> kappa_cohen;  // only with exactly two coders
  KappaFleiss kappa_fleiss;
  AlfaKrippendorff alfa;
  std::vector<ConcordanciaCategoria> por_categoria;
  std::optional<MatrizConfusao> confusao;
  std::vector<Discordancia> discordancias;
};

// ValueError for data that `validar_codificacoes` refuses.
ResultadoConfiabilidade avaliar_confiabilidade(const Codificacoes& dados, NivelMedida nivel,
                                               const OpcoesBootstrap& bootstrap = {});

// {"unidades", "codificadores", "concordancia_percentual", "kappa_cohen",
// "kappa_fleiss", "alfa_krippendorff", "alfa_ic95", "nivel", "por_categoria",
// "discordancias", ...}: undefined measures are null, with their reason under
// "indefinidas".
Object resultado_em_json(const ResultadoConfiabilidade& r, const Codificacoes& dados);

// The reading of alpha against Krippendorff's thresholds.
std::string interpretacao_do_alfa(const Medida& alfa);

}  // namespace corvela
