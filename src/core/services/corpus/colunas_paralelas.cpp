#include "services/corpus/colunas_paralelas.h"

#include <algorithm>

#include "common/paralelo.h"

namespace corvela {

std::vector<std::vector<Value>> colunas_nulas(size_t quantas, size_t linhas) {
  std::vector<std::vector<Value>> out(quantas);
  em_paralelo(linhas, [&](size_t inicio, size_t fim) {
    // Column k goes to the range holding row k * linhas / quantas.
    for (size_t k = 0; k < quantas; ++k) {
      const size_t linha = k * linhas / quantas;
      if (linha >= inicio && linha < fim) out[k] = std::vector<Value>(linhas);
    }
  });
  return out;
}

RecordTable copiar_em_paralelo(const RecordTable& tabela) {
  const std::vector<Column>& colunas = tabela.columns();
  // A table rebuilt by name would merge repeated column names.
  for (size_t k = 0; k < colunas.size(); ++k)
    if (tabela.column_index(colunas[k].name) != static_cast<int>(k)) return tabela;
  std::vector<std::vector<Value>> copias = colunas_nulas(colunas.size(), tabela.rows());
  em_paralelo(tabela.rows(), [&](size_t inicio, size_t fim) {
    for (size_t k = 0; k < colunas.size(); ++k)
      std::copy(colunas[k].cells.begin() + inicio, colunas[k].cells.begin() + fim, copias[k].begin() + inicio);
  });
  RecordTable t;
  for (size_t k = 0; k < colunas.size(); ++k) {
    t.set_column(colunas[k].name, std::move(copias[k]), dtype::OBJECT);
    t.column(colunas[k].name).dtype = colunas[k].dtype;
  }
  return t;
}

}  // namespace corvela
