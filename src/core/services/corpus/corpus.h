#pragma once
// Corpora brought from outside the project: reading CSV, Excel and JSON files
// into a table, and suggesting which columns play the roles the stages know.
#include <filesystem>
#include <string>

#include "common/record_table.h"
#include "platform/csv_formato.h"

namespace corvela {

// Reads a corpus file chosen by its extension (any letter case): .csv or .txt, .xls,
// .xlsx, .json (an array of row objects), .jsonl/.ndjson (one object per
// non-blank line). Any other extension: ValueError "Formato não suportado.
// Use CSV, XLSX, JSON ou JSONL.". A malformed file fails with its reader's error.
RecordTable ler_corpus(const std::filesystem::path& caminho);

// The same, with a CSV's (or TXT's) separator and encoding imposed or detected;
// `leitura` says what was read and how (empty for other formats).
struct CorpusLido {
  RecordTable tabela;
  Object leitura;
};
CorpusLido ler_corpus_com_leitura(const std::filesystem::path& caminho, const OpcoesLeituraCsv& opcoes = {});

// A column label as the mapping compares it: NFKD, non-ASCII dropped,
// case-folded, every run of characters other than a-z and 0-9 as one space,
// trimmed ("Data de Publicação" -> "data de publicacao").
std::string normalizar_rotulo(std::string_view rotulo);

// Role (texto, autor, data_publicacao, source_id, video_id) -> column name as
// text, for the roles found, in that order; one column serves at most one
// role. A provenance note only: the table is not changed.
Object inferir_mapeamento_colunas(const RecordTable& corpus);

}  // namespace corvela
