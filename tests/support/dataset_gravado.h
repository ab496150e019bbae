#pragma once
// What the store keeps of one dataset, read from the file as another program
// would: two datasets stored alike give the same lines.
#include <filesystem>
#include <string>
#include <vector>

namespace corvela::teste {

// The dataset's content hash, type contract, record count and identifier
// fingerprint on the first line, then each record's ids, order, dedicated
// columns and payload, in row order.
std::vector<std::string> dataset_gravado(const std::filesystem::path& banco, const std::string& dataset_id);

}  // namespace corvela::teste
