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

// The stop words of a run and how they were chosen, recorded with the result:
// the built-in Brazilian Portuguese list unless the researcher gave a list
// (`campo`, split at commas) or turned them off.
struct EscolhaStopwords {
  std::vector<std::string> palavras;
  std::string origem;  // "lista padrão pt-BR", "lista do pesquisador" or "nenhuma"
};
EscolhaStopwords escolher_stopwords(const std::optional<std::string>& campo, bool sem_stopwords = false);
// The same for the screen's field, which starts with the built-in list:
// that exact text is the built-in list, an empty field is none.
EscolhaStopwords stopwords_do_campo(std::string_view campo);

// A stop through `acompanhamento` comes before the result file is written.
ResultadoExploratoriaEtapa explorar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                                const std::optional<std::string>& origem_id,
                                                const ParametrosExploratorio& parametros,
                                                const std::string& origem_stopwords = "",
                                                const Acompanhamento& acompanhamento = {});

// The summary the screen shows: documents, tokens, the 20 most frequent terms.
std::string resumo_exploratorio(const ResultadoExploratoriaEtapa& r);

}  // namespace corvela
