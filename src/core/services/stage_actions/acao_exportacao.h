#pragma once
// The export stage: the formats offered by name, the identifying-columns
// warning, writing the file and recording it in the project.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/acompanhamento.h"
#include "common/record_table.h"
#include "services/corpus/exportacao_qdpx.h"

namespace corvela {

class CorpusEmLotes;
class ProjectStore;

// Display names in the order offered: "Iramuteq", "QDA Miner Lite", "CSV", "Excel", "JSON",
// then the two exchange formats of qualitative analysis programs.
const std::vector<std::string>& FORMATOS_EXPORTACAO();
// The file extension of a display name (".txt", ".csv", …); ValueError
// "Formato de exportação não suportado: {formato}" for any other name.
std::string extensao_do_formato(std::string_view formato);
// The display name for a command-line name (iramuteq, qda, csv, excel, json, qdpx, qdc; any case).
std::string formato_por_nome_curto(std::string_view nome);

// Columns that may identify people or sources, sorted alphabetically.
std::vector<std::string> colunas_identificaveis(const RecordTable& corpus);

// True for the formats a spreadsheet opens as plain cells ("CSV", "QDA Miner
// Lite"), where a text can become a live formula; the workbook writes texts
// as text cells, and the other formats are not spreadsheets.
bool admite_protecao_de_formulas(std::string_view formato);

struct OpcoesExportacao {
  // "Proteger contra fórmulas de planilha": on unless the researcher turns it
  // off; applies to the formats `admite_protecao_de_formulas` accepts.
  bool proteger_formulas = true;
};

struct ResultadoExportacao {
  std::filesystem::path arquivo;
  // Rows an Iramuteq corpus leaves out: without text, and without any letter
  // or digit (the tool would drop the first and fail on the second).
  size_t textos_vazios_omitidos = 0;
  size_t textos_sem_letras_omitidos = 0;
  // What a .qdpx or .qdc export holds.
  std::optional<QdaEscrito> qda;
};

// Writes the corpus (text column `texto`) and records the export for the
// origin dataset when there is a project and an origin, with what the
// options changed in the file among its parameters. A stop through
// `acompanhamento` leaves neither the file nor its record (the codebook
// alone stops only before it starts).
ResultadoExportacao exportar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                         const std::optional<std::string>& origem_id, std::string_view formato,
                                         const std::filesystem::path& destino, OpcoesExportacao opcoes = {},
                                         const Acompanhamento& acompanhamento = {});
// The same from a corpus read batch by batch.
ResultadoExportacao exportar_e_registrar(ProjectStore* store, const CorpusEmLotes& corpus,
                                         const std::optional<std::string>& origem_id, std::string_view formato,
                                         const std::filesystem::path& destino, OpcoesExportacao opcoes = {},
                                         const Acompanhamento& acompanhamento = {});
// A stored version, read from the store batch by batch, never whole.
ResultadoExportacao exportar_e_registrar(ProjectStore& store, const std::string& dataset_id, std::string_view formato,
                                         const std::filesystem::path& destino, OpcoesExportacao opcoes = {},
                                         const Acompanhamento& acompanhamento = {});

}  // namespace corvela
