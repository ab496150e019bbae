#pragma once
// The thematic dictionary as the screen keeps it: three text columns read
// from a file or the project, and written to a spreadsheet or CSV copy.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/record_table.h"
#include "common/value.h"

namespace corvela {

class ProjectStore;

// `categoria`, `termo` and `observação` as text, in this order; nulls and a
// missing `observação` become empty text, other columns are left out.
RecordTable termos_do_dicionario(const RecordTable& tabela);
// A dictionary file (it must have `categoria` and `termo`) as its three text columns.
RecordTable carregar_dicionario(const std::filesystem::path& caminho);
// A dictionary file as loaded on the screen. A file in another program's
// format also says what was read, for the researcher before saving and for
// the project's record of the version's source.
struct DicionarioCarregado {
  RecordTable termos;
  std::filesystem::path arquivo;
  std::optional<Object> leitura;  // formato, categorias, termos, curingas
  std::string descricao;          // "Formato: …", empty for tables
};
DicionarioCarregado carregar_dicionario_descrito(const std::filesystem::path& caminho);

// Saves the table as a new version (named `nome`); when it came from a file of
// another format, that file is registered as the version's source with what
// was read from it. Returns the version's id.
std::string salvar_dicionario_com_fonte(ProjectStore& store, const RecordTable& termos, std::string_view nome,
                                        const DicionarioCarregado* origem);

// CSV when the name ends in ".csv" (any case), otherwise an XLSX workbook; a
// name without extension gets ".xlsx". Refuses to overwrite a file the project
// owns. Returns the path written.
std::filesystem::path escrever_dicionario(const ProjectStore* store, const RecordTable& tabela,
                                          std::filesystem::path caminho);

}  // namespace corvela
