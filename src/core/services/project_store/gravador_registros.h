#pragma once
// Writes the records of one new dataset, a table of rows at a time, in row
// order, inside the caller's transaction: a whole table at once, or the
// batches of a derivation as they come. While one slice of a table is
// inserted the next is prepared on another thread; the insert statement is
// prepared once and reused for every record.
#include <string>
#include <string_view>

#include "common/acompanhamento.h"
#include "common/record_table.h"
#include "common/sqlite.h"
#include "services/project_store/pragma_temporario.h"
#include "services/project_store/preparo_registros.h"
#include "services/project_store/registros_dataset.h"

namespace corvela::store_interno {

class GravadorRegistros {
 public:
  // `previstos`: the records this dataset will have, for the page cache the write gets.
  GravadorRegistros(Database& db, std::string dataset_id, std::string_view origin, std::string project_id,
                    size_t previstos);
  GravadorRegistros(const GravadorRegistros&) = delete;
  GravadorRegistros& operator=(const GravadorRegistros&) = delete;

  // Writes the rows of `tabela` after those already written, reporting the
  // records written of `total`. `ids_conferidos` as in PreparoRegistros.
  void gravar(const RecordTable& tabela, size_t total, const Acompanhamento& acompanhamento,
              bool ids_conferidos = false);
  size_t linhas() const { return soma_.linhas; }
  // After the last table: keeps the identifiers' fingerprint and returns the content hash.
  std::string concluir();

 private:
  Database& db_;
  std::string dataset_id_, metadata_json_, projeto_;
  // A new dataset has nothing remembered to forget, and the trigger would cost
  // a statement journal per record.
  GatilhosDesligados sem_gatilhos_;
  PragmaTemporario cache_;
  PragmaTemporario sem_apagamento_seguro_;
  Statement inserir_;
  SomaRegistros soma_;
};

}  // namespace corvela::store_interno
