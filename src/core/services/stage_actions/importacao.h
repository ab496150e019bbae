#pragma once
// How a stage brings a corpus into the project and stores its result. The
// screens and the command line call these same functions, so both leave the
// same datasets, lineage and journal events.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/acompanhamento.h"
#include "common/record_table.h"
#include "common/value.h"

namespace corvela {

class ProjectStore;

// The whole active dataset; an empty table without a store or active dataset.
RecordTable carregar_dataset_ativo(ProjectStore* store);

struct DatasetAtivo {
  std::shared_ptr<const RecordTable> tabela;  // never null
  std::optional<std::string> dataset_id;      // absent without a store or active dataset
};
// The whole active dataset with its identifier, read once so that the two
// always agree. Screens keep what they load: the table is shared with every
// screen that still holds the same unchanged dataset.
DatasetAtivo ler_dataset_ativo(ProjectStore* store);
// For a stage that reads one column of a large corpus: the active dataset
// (empty identifier for none) with its record count, its hash validated, and
// then that column alone (none when the dataset lacks it), read as a whole
// load reads it.
struct DatasetConferido {
  std::string dataset_id;
  int64_t registros = 0;
};
DatasetConferido conferir_dataset_ativo(ProjectStore* store);
RecordTable ler_coluna(ProjectStore* store, const std::string& dataset_id, const std::string& coluna);

// "CSV", "XLSX", ... from the file's last extension; "arquivo" without one.
std::string formato_da_fonte(const std::filesystem::path& caminho);

// Stores an outside file's table as a new dataset. Adds a first column
// `record_id` ("import_00000001", …) to `frame` itself when it has none; the
// source format is the extension in upper case ("arquivo" without one);
// `leitura` (how a CSV was read) joins the source's mapping.
// Absent without a store; ValueError for a table without rows.
std::optional<std::string> importar_externo(ProjectStore* store, RecordTable& frame,
                                            const std::filesystem::path& caminho,
                                            std::string_view etapa = "importação externa", const Object& leitura = {});

// Stores a stage result derived from `parent_id` (the active dataset when
// absent), or as a root import when the project has no dataset yet. Absent
// without a store; store failures pass on unchanged.
std::optional<std::string> criar_derivado(ProjectStore* store, const RecordTable& frame, std::string_view nome,
                                          std::string_view etapa, const Object& parametros = {},
                                          std::string_view origem = "",
                                          const std::optional<std::string>& parent_id = std::nullopt,
                                          const Acompanhamento& acompanhamento = {});

}  // namespace corvela
