#pragma once
// Reading XLSX workbooks (zip + XML): shared and inline strings, numbers,
// booleans, date-times stored as serial numbers under a date format, formula
// results and empty cells.
#include <filesystem>

#include "common/record_table.h"

namespace corvela {

// The first worksheet as a table: its first row is the header (a blank header
// cell becomes "Unnamed: {i}", a repeated name "{name}.{n}"); rows without any
// value are skipped; numbers written without a fraction or exponent are
// integers; error cells and empty texts are nulls. Columns are then typed by
// `normalizar_colunas`. A file that is not a readable workbook is a ValueError.
RecordTable ler_xlsx(const std::filesystem::path& caminho);

}  // namespace corvela
