#pragma once
// The thematic dictionary as the screen keeps it: three text columns read
// from a file or the project, and written to a spreadsheet or CSV copy.
#include <filesystem>

#include "common/record_table.h"

namespace corvela {

class ProjectStore;

// `categoria`, `termo` and `observação` as text, in this order; nulls and a
// missing `observação` become empty text, other columns are left out.
RecordTable termos_do_dicionario(const RecordTable& tabela);
// A dictionary file (it must have `categoria` and `termo`) as its three text columns.
RecordTable carregar_dicionario(const std::filesystem::path& caminho);
// CSV when the name ends in ".csv" (any case), otherwise an XLSX workbook; a
// name without extension gets ".xlsx". Refuses to overwrite a file the project
// owns. Returns the path written.
std::filesystem::path escrever_dicionario(const ProjectStore* store, const RecordTable& tabela,
                                          std::filesystem::path caminho);

}  // namespace corvela
