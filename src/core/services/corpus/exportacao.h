#pragma once
// Writing a corpus for other analysis tools, and the methodological report.
// Only the file is written: recording it in the project is the caller's part.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/record_table.h"
#include "platform/csv.h"

namespace corvela {

class CorpusEmLotes;

// Writes the corpus as "csv", "excel", "json", "iramuteq" or "qda miner lite"
// ("qda", "qda_miner"), the name compared case-folded; creates missing folders
// and replaces the file once the new one is complete (a failure leaves the
// previous one as it was). Another name: ValueError "Formato de exportação não
// suportado: {formato}" (after the folder exists, before anything is written).
// Logs "exportação". Returns the destination.
std::filesystem::path exportar_corpus(const RecordTable& corpus, const std::filesystem::path& destino,
                                      std::string_view formato, std::string_view coluna_texto = "texto");

// The file `exportar_corpus` wrote and the SHA-256 of its bytes, taken as
// they were written where the format allows. `csv` applies to the CSV and
// QDA Miner Lite tables.
struct CorpusExportado {
  std::filesystem::path arquivo;
  std::string hash;
  size_t textos_vazios_omitidos = 0;      // Iramuteq only: rows left out for having no text
  size_t textos_sem_letras_omitidos = 0;  // Iramuteq only: rows left out for having no letter or digit
};
CorpusExportado exportar_corpus_com_hash(const RecordTable& corpus, const std::filesystem::path& destino,
                                         std::string_view formato, std::string_view coluna_texto = "texto",
                                         OpcoesCsv csv = {}, const Acompanhamento& acompanhamento = {});
// The same file from a corpus read batch by batch; it replaces the
// destination only after the last batch.
CorpusExportado exportar_corpus_com_hash(const CorpusEmLotes& corpus, const std::filesystem::path& destino,
                                         std::string_view formato, std::string_view coluna_texto = "texto",
                                         OpcoesCsv csv = {}, const Acompanhamento& acompanhamento = {});

// The report of plain text sections: the title "Relatório metodológico —
// Corvela Lab", "Gerado em dd/mm/aaaa HH:MM (UTC±HH:MM)", then per section (in
// the given order) a level-1 heading and one paragraph with the trimmed
// content, or "Não informado." when blank. Creates missing folders,
// overwrites, logs "relatório"; returns the destination. Reports of prose and
// tables: exportacao_relatorio.h.
std::filesystem::path gerar_relatorio_docx(const std::filesystem::path& destino,
                                           const std::vector<std::pair<std::string, std::string>>& dados);

}  // namespace corvela
