#pragma once
// The sampling stage: draw the stratified sample and store it as a derived dataset.
#include <optional>
#include <string>

#include "common/acompanhamento.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/resultado_etapa.h"

namespace corvela {

inline constexpr const char* PERGUNTA_AMOSTRA_ATIVA = "Tornar a amostra o dataset ativo?";

// Whether a new sample becomes the active dataset, as the project remembers
// it; absent until the researcher has answered.
std::optional<bool> amostra_vira_ativa(const ProjectStore& store);

// The researcher's answer, given after the sample `amostra_id` (derived from
// `pai_id`) was stored: the project keeps it for the samples to come, the
// journal records it, and with "no" the parent is the active dataset again.
void escolher_amostra_ativa(ProjectStore& store, const std::string& amostra_id, const std::string& pai_id,
                            bool tornar_ativa);

// The sample becomes the active dataset unless the project remembers "no",
// which leaves its parent active. A stop through `acompanhamento` stores nothing.
ResultadoEtapa amostrar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                    const std::optional<std::string>& origem_id, const std::string& coluna,
                                    int64_t tamanho, int64_t semente, const Acompanhamento& acompanhamento = {});
// The same sample of the stored dataset `dataset_id`, without holding it
// whole: its stratum column is read for the draw, then only the drawn rows
// are kept as the dataset is read `linhas_por_lote` records at a time.
ResultadoEtapa amostrar_dataset_e_registrar(ProjectStore& store, const std::string& dataset_id,
                                            const std::string& coluna, int64_t tamanho, int64_t semente,
                                            const Acompanhamento& acompanhamento = {},
                                            size_t linhas_por_lote = LINHAS_POR_LOTE_LIDO);

}  // namespace corvela
