/*
 * Builds a table column by column from JSON records and joins tables built in parts. Between
 * records every column that is not held back has linhas_ cells, with nulls where a record lacks
 * the member. Parts must be absorbed in row order, since their cells are appended. A column that
 * repeats its model in every part so far stays empty until a part differs or tabela() copies the
 * model.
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
  // A column first seen after 3 rows starts with 3 nulls, so its next cell lands in row 3.
  colunas_.emplace_back(linhas_);
  colunas_.back().reserve(std::max(reserva_, linhas_));
  return c;
}

void MontadorTabela::guardar(size_t coluna, Value valor) {
  auto& cells = colunas_[coluna];
  // More than linhas_ cells means the open row already has its cell here.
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
  // Names and capacity stay, so the next records still match their columns by position.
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
      // Skipped members do not advance i, which counts kept members only.
      if (!guarda(nome)) return;
      // Records of one dataset almost always share their member order.
      size_t c = i < nomes_.size() && nomes_[i] == nome ? i : coluna(nome);
      guardar(c, std::move(valor));
      ++i;
    });
  } catch (const ValueError&) {
    // Drops the cells of the half-read row; columns it introduced stay, filled with nulls.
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

bool MontadorTabela::repete(const Repeticao& r) const {
  auto modelo = indice_.find(r.modelo);
  auto copia = indice_.find(r.copia);
  return modelo != indice_.end() && copia != indice_.end() && colunas_[modelo->second] == colunas_[copia->second];
}

void MontadorTabela::escrever_copia(Repeticao& r) {
  auto& copia = colunas_[*r.retida];
  copia.reserve(std::max(reserva_, linhas_));
  const auto& modelo = colunas_[indice_.at(r.modelo)];
  copia.assign(modelo.begin(), modelo.end());
  r.retida.reset();
}

void MontadorTabela::absorver_repeticao(Repeticao& r, const MontadorTabela& parte) {
  // Once false this stays false; a part lacking either column also ends the repetition.
  r.pode_repetir = r.pode_repetir && parte.repete(r);
  if (!r.pode_repetir && r.retida) escrever_copia(r);
  if (!r.pode_repetir) return;
  // Held back: the model's cells stand for it.
  r.retida = coluna(r.copia);
  // Swapping with an empty vector releases the memory, which clear() would keep.
  std::vector<Value>().swap(colunas_[*r.retida]);
}

void MontadorTabela::absorver(MontadorTabela&& parte) {
  // The columns new to this table first, in their order of appearance.
  for (const std::string& nome : parte.nomes_) coluna(nome);
  // Must precede the appending below: if 200 rows are held and a part of 100 differs, the copy
  // takes the model's 200 cells, then its own 100.
  for (Repeticao& r : repeticoes_) absorver_repeticao(r, parte);
  auto retida = [&](size_t c) {
    return std::any_of(repeticoes_.begin(), repeticoes_.end(), [&](const Repeticao& r) { return r.retida == c; });
  };
  for (size_t p = 0; p < parte.nomes_.size(); ++p) {
    const size_t c = indice_.at(parte.nomes_[p]);
    if (!retida(c)) std::move(parte.colunas_[p].begin(), parte.colunas_[p].end(), std::back_inserter(colunas_[c]));
  }
  linhas_ += parte.linhas_;
  // Pads the columns this part lacks.
  for (size_t c = 0; c < colunas_.size(); ++c)
    if (!retida(c)) colunas_[c].resize(linhas_);
}

RecordTable MontadorTabela::tabela() && {
  std::vector<CelulasColuna> celulas(std::make_move_iterator(colunas_.begin()),
                                     std::make_move_iterator(colunas_.end()));
  // Copied, not moved, because the model is still needed as a column itself.
  for (const Repeticao& r : repeticoes_)
    if (r.retida) celulas[*r.retida] = celulas[indice_.at(r.modelo)];
  RecordTable t;
  for (size_t c = 0; c < nomes_.size(); ++c) t.set_column(nomes_[c], std::move(celulas[c]));
  return t;
}

}  // namespace corvela::store_interno
