#pragma once
// The exploratory stage: run the analysis on one column and, in a project,
// store the result file with its record. Never creates a dataset.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/corpus/exploratory.h"

namespace corvela {

class ProjectStore;

struct ResultadoExploratoriaEtapa {
  ResultadoExploratorio resultado;
  std::optional<std::filesystem::path> arquivo;  // absent without a project
};

// The stopword field split at commas, pieces trimmed, empty pieces dropped.
std::vector<std::string> separar_stopwords(std::string_view campo);

ResultadoExploratoriaEtapa explorar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                                const std::optional<std::string>& origem_id,
                                                const ParametrosExploratorio& parametros);

// The summary the screen shows: documents, tokens, the 20 most frequent terms.
std::string resumo_exploratorio(const ResultadoExploratoriaEtapa& r);

}  // namespace corvela
