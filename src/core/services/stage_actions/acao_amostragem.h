#pragma once
// The sampling stage: draw the stratified sample and store it as a derived dataset.
#include <optional>
#include <string>

#include "services/stage_actions/resultado_etapa.h"

namespace corvela {

class ProjectStore;

ResultadoEtapa amostrar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                    const std::optional<std::string>& origem_id, const std::string& coluna,
                                    int64_t tamanho, int64_t semente);

}  // namespace corvela
