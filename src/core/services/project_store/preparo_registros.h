#pragma once
// Turns the rows of a table into records ready to insert, batch after batch,
// in row order: payload text, running content hash and unique record ids
// with their fingerprint. A dataset written table after table carries its
// hash, fingerprint and row count from one table's preparation to the next.
// The batches are prepared on a second thread while the previous one is
// written, so a large import keeps both cores busy.
#include <string>
#include <unordered_set>
#include <vector>

#include "common/hashing.h"
#include "services/project_store/impressao_identificadores.h"
#include "services/project_store/registros_dataset.h"

namespace corvela::store_interno {

// What the records of one dataset add up to so far.
struct SomaRegistros {
  Sha256 hash;
  ImpressaoIdentificadores impressao;
  size_t linhas = 0;  // the row_order of the next record
};

class PreparoRegistros {
 public:
  // `ids_conferidos`: the caller vouches that every row's record_id is a
  // non-empty text unlike any other in the dataset, which is then not checked.
  // Without it the table must be the whole dataset: the ids made for rows
  // without one of their own are unique within it only.
  PreparoRegistros(const RecordTable& tabela, std::string project_id, SomaRegistros& soma, bool ids_conferidos = false);

  // Fills `lote` with the records of rows [inicio, fim). Batches must come in
  // row order: ids and the hash depend on every earlier row.
  void preparar(size_t inicio, size_t fim, std::vector<LinhaRegistro>& lote);

 private:
  std::string identificador(size_t linha) const;

  LeitorLinhas leitor_;
  std::string projeto_;
  // Every row has a record_id of its own, text, not empty and unlike any
  // other: each keeps it, and no set of the ids used is kept.
  bool ids_proprios_;
  std::unordered_set<std::string> usados_;
  SomaRegistros& soma_;
  size_t primeira_;  // the row_order of this table's first row
};

}  // namespace corvela::store_interno
