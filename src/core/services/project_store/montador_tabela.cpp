/*
 * Grows a table as one vector of cells per column, with linhas_ counting the finished rows.
 * Between calls each column holds exactly linhas_ cells; while a record is being added, a longer
 * column is one that already has its value for that row. Separate builders can each take a batch
 * and be joined by absorver, and tabela finally moves the cells out, leaving the builder spent.
 */
#include "services/project_store/montador_tabela.h"

#include <algorithm>
#include <iterator>

#include "common/errors.h"
#include "common/json_text.h"

namespace corvela::store_interno {

size_t MontadorTabela::coluna(const std::string& nome) {
  auto it = indice_.find(nome);
  if (it != indice_.end()) return it->second;
  size_t c = nomes_.size();
  indice_.emplace(nome, c);
  nomes_.push_back(nome);
  // A column first met after 3 finished rows starts with 3 nulls, so its first value lands in the
  // fourth row.
  colunas_.emplace_back(linhas_);
  colunas_.back().reserve(std::max(reserva_, linhas_));
  return c;
}

void MontadorTabela::guardar(size_t coluna, Value valor) {
  auto& cells = colunas_[coluna];
  if (cells.size() > linhas_)
    cells.back() = std::move(valor);  // a repeated member: the last one wins
  else
    cells.push_back(std::move(valor));
}

void MontadorTabela::so_colunas(const std::vector<std::string>& nomes) {
  filtro_ = std::make_shared<const std::unordered_set<std::string>>(nomes.begin(), nomes.end());
}

MontadorTabela MontadorTabela::vazio_igual() const {
  MontadorTabela m;
  m.filtro_ = filtro_;
  return m;
}

void MontadorTabela::esvaziar() {
  for (auto& cells : colunas_) cells.clear();
  linhas_ = 0;
}

void MontadorTabela::adicionar_registro(std::string_view payload, std::string_view record_id,
                                        std::string_view source_record_id) {
  size_t i = 0;
  bool tem_id = false, tem_origem = false;
  try {
    ler_membros_json(payload, [&](std::string&& nome, Value&& valor) {
      tem_id = tem_id || nome == "record_id";
      tem_origem = tem_origem || nome == "source_record_id";
      if (!guarda(nome)) return;
      // Records of one dataset almost always share their member order.
      size_t c = i < nomes_.size() && nomes_[i] == nome ? i : coluna(nome);
      guardar(c, std::move(valor));
      // Counts kept members only, since nomes_ has no entry for a filtered one.
      ++i;
    });
  } catch (const ValueError&) {
    // Members read before the failure may already have left a cell for this row; cutting back to
    // linhas_ removes it.
    for (auto& cells : colunas_) cells.resize(linhas_);
    throw ValueError("registro não é um objeto JSON");
  }
  if (!tem_id && guarda("record_id")) guardar(coluna("record_id"), Value(std::string(record_id)));
  if (!tem_origem && guarda("source_record_id"))
    guardar(coluna("source_record_id"), Value(std::string(source_record_id)));
  ++linhas_;
  for (auto& cells : colunas_)
    if (cells.size() < linhas_) cells.emplace_back();
}

void MontadorTabela::absorver(MontadorTabela&& parte) {
  for (size_t p = 0; p < parte.nomes_.size(); ++p) {
    auto& cells = colunas_[coluna(parte.nomes_[p])];
    std::move(parte.colunas_[p].begin(), parte.colunas_[p].end(), std::back_inserter(cells));
  }
  // With 2 rows here and 3 in the part, a column only the part has gets 2 nulls before its 3
  // cells, and a column only this table has is padded to 5.
  linhas_ += parte.linhas_;
  for (auto& cells : colunas_) cells.resize(linhas_);
}

RecordTable MontadorTabela::tabela() && {
  RecordTable t;
  for (size_t c = 0; c < nomes_.size(); ++c) t.set_column(nomes_[c], std::move(colunas_[c]));
  return t;
}

}  // namespace corvela::store_interno
