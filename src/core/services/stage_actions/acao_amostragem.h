#pragma once
// The sampling stage: draw the stratified sample and store it as a derived dataset.
#include <optional>
#include <string>

#include "services/stage_actions/resultado_etapa.h"

namespace corvela {

class ProjectStore;

inline constexpr const char* PERGUNTA_AMOSTRA_ATIVA = "Tornar a amostra o dataset ativo?";

// Whether a new sample becomes the active dataset, as the project remembers
// it; absent until the researcher has been asked.
std::optional<bool> amostra_vira_ativa(const ProjectStore& store);

// `tornar_ativa`, when given, is the researcher's answer: the project keeps it
// for the samples to come and the journal records it. Without it the
// remembered answer holds, and a project that has none makes the sample active.
// A sample that does not become active leaves its parent the active dataset.
ResultadoEtapa amostrar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                    const std::optional<std::string>& origem_id, const std::string& coluna,
                                    int64_t tamanho, int64_t semente,
                                    const std::optional<bool>& tornar_ativa = std::nullopt);

}  // namespace corvela
