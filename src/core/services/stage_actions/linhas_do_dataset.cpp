#include "services/stage_actions/linhas_do_dataset.h"

#include <algorithm>
#include <utility>

namespace corvela {

RecordTable linhas_do_dataset(ProjectStore& store, const std::string& dataset_id, const std::vector<size_t>& linhas,
                              size_t total, const Acompanhamento& acompanhamento, size_t linhas_por_lote) {
  // Nothing asked for: the columns of an empty dataset still come from a whole load.
  if (linhas.empty()) return store.carregar_dataset(dataset_id).take({});
  // Each row asked for with its place in the result, in the order the batches bring them.
  std::vector<std::pair<size_t, size_t>> pedidas;
  pedidas.reserve(linhas.size());
  for (size_t i = 0; i < linhas.size(); ++i) pedidas.emplace_back(linhas[i], i);
  std::sort(pedidas.begin(), pedidas.end());
  std::vector<Column> colunas;
  auto proxima = pedidas.begin();
  size_t inicio = 0;
  acompanhamento.avancar(0, total);
  store.ler_em_lotes(
      dataset_id,
      [&](RecordTable&& lote) {
        if (colunas.empty())
          for (const Column& c : lote.columns())
            colunas.push_back({c.name, c.dtype, std::vector<Value>(linhas.size())});
        const size_t fim = inicio + lote.rows();
        for (size_t c = 0; c < colunas.size(); ++c) {
          std::vector<Value>& origem = lote.column(colunas[c].name).cells.mutavel();
          std::vector<Value>& destino = colunas[c].cells.mutavel();
          for (auto p = proxima; p != pedidas.end() && p->first < fim; ++p)
            destino[p->second] = std::move(origem[p->first - inicio]);
        }
        while (proxima != pedidas.end() && proxima->first < fim) ++proxima;
        inicio = fim;
        acompanhamento.avancar(inicio, total);
      },
      nullptr, linhas_por_lote);
  RecordTable t;
  for (Column& c : colunas) t.set_column(std::move(c.name), std::move(c.cells), std::move(c.dtype));
  return t;
}

}  // namespace corvela
