#pragma once
// The spreadsheet library does not check its writes to its own temporary
// files: with no room left for them it still reports a workbook as written,
// its worksheet cut short. A workbook is therefore read back, as it inflates,
// before it replaces anything.
#include <cstddef>
#include <filesystem>

namespace corvela {

// True when every part of the package ends as an XML document ends and the
// first worksheet is closed and holds exactly `linhas` rows. A package that
// cannot be read is not complete.
bool workbook_completo(const std::filesystem::path& arquivo, size_t linhas);

}  // namespace corvela
