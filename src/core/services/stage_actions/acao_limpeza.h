#pragma once
// The cleaning stage's processing: clean directly, or consolidate reviewed
// suggestions; store the derived dataset and record the researcher's decision.
#include <optional>
#include <string>

#include "common/record_table.h"
#include "services/stage_actions/resultado_etapa.h"

namespace corvela {

class ProjectStore;

// Suggestions still awaiting a decision ("Sugerido" or "Em revisão"); every
// row when the table has no `status_revisao`.
size_t contar_pendentes_limpeza(const RecordTable& sugestoes);
// Accepts every pending suggestion; rows already rejected or edited keep their decision.
RecordTable aceitar_pendentes_limpeza(const RecordTable& sugestoes);

// `sugestoes` (already decided) are consolidated when given; otherwise the
// corpus is cleaned directly with the two options.
ResultadoEtapa processar_limpeza(ProjectStore* store, const RecordTable& corpus,
                                 const std::optional<std::string>& origem_id, bool remover_urls, bool anonimizar,
                                 const RecordTable* sugestoes = nullptr);

}  // namespace corvela
