#pragma once
// The researcher against the AI on an AI result: for every text the
// researcher decided, the AI's first suggestion against the final category.
#include <optional>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "services/confiabilidade/acordo_ia.h"

namespace corvela {

class ProjectStore;

inline constexpr const char* EVENTO_CONCORDANCIA_IA = "concordância com a IA";
inline constexpr const char* CATEGORIA_REJEITADA = "rejeitada";

// Rows of `decidido` (the newest version) with a decision, paired by
// `id_texto` with the AI's category in `sugerido` (the AI's own version):
// accepted or edited, the row's category now; rejected, "rejeitada".
std::vector<TextoDecidido> textos_decididos(const RecordTable& decidido, const RecordTable& sugerido);

struct AcordoIARegistrado {
  AcordoIA acordo;
  Object documento;
  std::string dataset_id;   // the decided version measured
  std::string sugestao_id;  // the AI's own version its suggestions came from
};

// On `dataset_id` (the active dataset when empty), tracing its human-review
// versions back to the AI's; journalled in the project. ValueError when the
// dataset is not an AI result; PermissionError on the read-only demonstration.
AcordoIARegistrado avaliar_acordo_ia_e_registrar(ProjectStore& store, const std::string& dataset_id,
                                                 const OpcoesBootstrap& bootstrap = {});

}  // namespace corvela
