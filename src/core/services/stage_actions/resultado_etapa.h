#pragma once
// What a stage action gives back to the screen or the command line that ran it.
#include <optional>
#include <string>

#include "common/record_table.h"

namespace corvela {

struct ResultadoEtapa {
  RecordTable tabela;
  std::optional<std::string> dataset_id;  // absent without a project
};

}  // namespace corvela
