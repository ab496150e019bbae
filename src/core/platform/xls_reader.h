#pragma once
// Reading legacy Excel 97-2003 workbooks (.xls, BIFF8) through libfreexl.
#include <filesystem>

#include "common/record_table.h"

namespace corvela {

// The first worksheet as a table, with the same header, blank-row and typing
// rules as `ler_xlsx`; whole-number reals are integers, dates and date-times
// are date-times, times of day stay text, and booleans are the integers 1
// and 0 (libfreexl reports them so). An unreadable file is a ValueError.
RecordTable ler_xls(const std::filesystem::path& caminho);

}  // namespace corvela
