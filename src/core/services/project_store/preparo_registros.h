#pragma once
// Turns the rows of a table into records ready to insert, batch after batch,
// in row order: payload text, running content hash and unique record ids
// with their fingerprint.
// The batches are prepared on a second thread while the previous one is
// written, so a large import keeps both cores busy.
#include <string>
#include <unordered_set>
#include <vector>

#include "common/hashing.h"
#include "services/project_store/impressao_identificadores.h"
#include "services/project_store/registros_dataset.h"

namespace corvela::store_interno {

class PreparoRegistros {
 public:
  PreparoRegistros(const RecordTable& tabela, std::string project_id);

  // Fills `lote` with the records of rows [inicio, fim). Batches must come in
  // row order: ids and the hash depend on every earlier row.
  void preparar(size_t inicio, size_t fim, std::vector<LinhaRegistro>& lote);
  // The content hash of every row prepared so far.
  std::string content_hash() { return hash_.hex_digest(); }
  // The fingerprint of their record identifiers.
  std::string impressao_identificadores() { return impressao_.hex_digest(); }

 private:
  std::string identificador(size_t linha) const;

  LeitorLinhas leitor_;
  std::string projeto_;
  // Every row has a record_id of its own, text, not empty and unlike any
  // other: each keeps it, and no set of the ids used is kept.
  bool ids_proprios_;
  std::unordered_set<std::string> usados_;
  Sha256 hash_;
  ImpressaoIdentificadores impressao_;
};

}  // namespace corvela::store_interno
