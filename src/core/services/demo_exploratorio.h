#pragma once
// The demonstration's exploratory analysis in the member form the project store
// saves. It lives in its own file because the analysis result and the store's
// saved form share a name and cannot meet in one translation unit.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"

namespace corvela {

using MembrosExploratorios = std::vector<std::pair<std::string, std::variant<Value, RecordTable>>>;

// The tables in their fixed order, then "parametros", for the column `texto`.
MembrosExploratorios analise_exploratoria_da_demonstracao(const RecordTable& corpus);

}  // namespace corvela
