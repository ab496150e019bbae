#pragma once
// A few rows of a large stored dataset, without holding the dataset whole.
#include <string>
#include <vector>

#include "common/acompanhamento.h"
#include "common/record_table.h"
#include "services/project_store/project_store.h"

namespace corvela {

// The rows at these positions (in row order) of the dataset, in the order
// given, with the columns and types a whole load gives. The dataset is read
// batch by batch and only the rows asked for are kept; `acompanhamento`
// counts the rows read out of `total` and stops between batches.
RecordTable linhas_do_dataset(ProjectStore& store, const std::string& dataset_id, const std::vector<size_t>& linhas,
                              size_t total, const Acompanhamento& acompanhamento = {},
                              size_t linhas_por_lote = LINHAS_POR_LOTE_LIDO);

}  // namespace corvela
