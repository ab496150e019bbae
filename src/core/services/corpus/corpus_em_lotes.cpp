#include "services/corpus/corpus_em_lotes.h"

#include <algorithm>
#include <future>
#include <numeric>

#include "services/project_store/project_store.h"

namespace corvela {

CorpusEmLotes CorpusEmLotes::da_tabela(const RecordTable& tabela, size_t linhas_por_lote) {
  auto percorrer = [&tabela, linhas_por_lote](const ReceberLote& receber, const std::vector<std::string>*) {
    if (linhas_por_lote == 0 || tabela.rows() <= linhas_por_lote) {
      receber(tabela, 0);
      return;
    }
    for (size_t inicio = 0; inicio < tabela.rows(); inicio += linhas_por_lote) {
      std::vector<size_t> linhas(std::min(linhas_por_lote, tabela.rows() - inicio));
      std::iota(linhas.begin(), linhas.end(), inicio);
      receber(tabela.take(linhas), inicio);
    }
  };
  return CorpusEmLotes(percorrer, tabela.column_names(), tabela.rows());
}

CorpusEmLotes CorpusEmLotes::do_projeto(ProjectStore& store, std::string dataset_id, size_t linhas_por_lote) {
  const size_t por_lote = linhas_por_lote ? linhas_por_lote : LINHAS_POR_LOTE_LIDO;
  auto percorrer = [&store, id = dataset_id, por_lote](const ReceberLote& receber, const std::vector<std::string>* so) {
    size_t primeira = 0;
    // The store reads the next batch while the writer takes this one, on a
    // thread of its own; a batch goes only once the one before is done, and
    // a writer's failure stops the read at the next batch.
    std::future<void> escrevendo;
    store.ler_em_lotes(
        id,
        [&](RecordTable&& lote) {
          if (escrevendo.valid()) escrevendo.get();
          const size_t linhas = lote.rows();
          escrevendo =
              std::async(std::launch::async, [&receber, lote = std::move(lote), primeira] { receber(lote, primeira); });
          primeira += linhas;
        },
        so, por_lote);
    if (escrevendo.valid()) escrevendo.get();
    // No record, no batch: the columns and types still come as a whole load gives them.
    if (primeira == 0) receber(so ? store.carregar_colunas(id, *so) : store.carregar_dataset(id), 0);
  };
  std::vector<std::string> colunas = store.colunas_dataset(dataset_id);
  // The count checked against the records: a forged one is refused before anything is written.
  const auto linhas = static_cast<size_t>(store.contar_registros_filtrados(dataset_id));
  return CorpusEmLotes(percorrer, std::move(colunas), linhas);
}

void CorpusEmLotes::percorrer(const ReceberLote& receber, const std::vector<std::string>* so) const {
  percorrer_(receber, so);
}

}  // namespace corvela
