#pragma once
// The study exported for qualitative analysis programs: what the project
// knows about the dataset (the dictionary version that classified it, the
// researchers' decisions on its AI suggestions, the methods summary) gathered
// and written as a .qdpx project or a .qdc codebook, and the file recorded.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/record_table.h"
#include "services/corpus/exportacao_qdpx.h"

namespace corvela {

class CorpusEmLotes;
class ProjectStore;

inline constexpr const char* FORMATO_QDPX = "REFI-QDA (.qdpx)";
inline constexpr const char* FORMATO_QDC = "REFI-QDA codebook (.qdc)";

bool e_formato_qda(std::string_view formato);

// Without a project (or a dataset) the study has the corpus alone.
EstudoParaQda estudo_do_projeto(ProjectStore* store, const std::optional<std::string>& dataset_id);

// `acompanhamento` follows the sources of a .qdpx (the codebook alone is short).
QdaEscrito exportar_qda_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                    const std::optional<std::string>& origem_id, std::string_view formato,
                                    const std::filesystem::path& destino, const Acompanhamento& acompanhamento = {});
// The same from a corpus read batch by batch (a stored version, with its id as `origem_id`).
QdaEscrito exportar_qda_e_registrar(ProjectStore* store, const CorpusEmLotes& corpus,
                                    const std::optional<std::string>& origem_id, std::string_view formato,
                                    const std::filesystem::path& destino, const Acompanhamento& acompanhamento = {});

// "{n} fontes, {c} códigos, …" for the screen and the command line.
std::string resumo_qda(const QdaEscrito& escrito);

}  // namespace corvela
