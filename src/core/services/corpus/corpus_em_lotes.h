#pragma once
// A corpus handed to a writer batch by batch, in row order: from the store,
// which then holds one batch of a million comments at a time, or from a table
// already held whole. Writers go through it once per pass they need.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/record_table.h"

namespace corvela {

class ProjectStore;

class CorpusEmLotes {
 public:
  // A batch and the row number its first row has in the corpus.
  using ReceberLote = std::function<void(const RecordTable& lote, size_t primeira)>;

  // The table itself as one batch, or slices of `linhas_por_lote` rows when
  // given (the batch boundaries a store would make, for a writer's checks).
  static CorpusEmLotes da_tabela(const RecordTable& tabela, size_t linhas_por_lote = 0);
  // The stored dataset as `ProjectStore::ler_em_lotes` reads it (its default
  // batch size when `linhas_por_lote` is 0): each pass confirms the content
  // hash after its last batch, so a writer commits its file only after its last pass.
  static CorpusEmLotes do_projeto(ProjectStore& store, std::string dataset_id, size_t linhas_por_lote = 0);

  // The column names every batch has, in their order.
  const std::vector<std::string>& colunas() const { return colunas_; }
  size_t linhas() const { return linhas_; }

  // Every batch in row order; an empty corpus comes as one empty batch with
  // its columns and types. From the store, only the named columns it has when
  // `so` is given; a table's batches keep every column.
  void percorrer(const ReceberLote& receber, const std::vector<std::string>* so = nullptr) const;

 private:
  using Percorrer = std::function<void(const ReceberLote&, const std::vector<std::string>*)>;
  CorpusEmLotes(Percorrer percorrer, std::vector<std::string> colunas, size_t linhas)
      : percorrer_(std::move(percorrer)), colunas_(std::move(colunas)), linhas_(linhas) {}

  Percorrer percorrer_;
  std::vector<std::string> colunas_;
  size_t linhas_ = 0;
};

}  // namespace corvela
