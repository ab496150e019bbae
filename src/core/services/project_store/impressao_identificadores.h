#pragma once
// A fingerprint of a dataset's record identifiers. The content hash covers
// the payloads only, and a payload need not hold its record_id (collections
// and tables handed over in memory have none), so without it nothing stored
// would show a record_id changed together with its source_record_id. It is
// taken when the dataset is stored and kept in project_meta; the full check
// recomputes it.
#include <string>
#include <string_view>

#include "common/hashing.h"
#include "common/sqlite.h"

namespace corvela::store_interno {

// SHA-256 over every record in row order: its record_id and source_record_id
// as JSON strings, separated by a comma and closed by a line break.
class ImpressaoIdentificadores {
 public:
  void adicionar(std::string_view record_id, std::string_view source_record_id);
  std::string hex_digest() { return hash_.hex_digest(); }

 private:
  Sha256 hash_;
  std::string linha_;
};

// The project_meta key that keeps the fingerprint of a dataset.
std::string chave_impressao_identificadores(std::string_view dataset_id);
// Keeps a dataset's fingerprint, inside the caller's transaction.
void gravar_impressao_identificadores(Database& db, const std::string& dataset_id, const std::string& impressao);

}  // namespace corvela::store_interno
