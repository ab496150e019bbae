/*
 * Keeps a table as a list of columns, each holding one cell per row, and converts it from and to
 * records. Columns are found by a linear search on their names, and the methods that add cells
 * keep every column as long as the row count. Element types are inferred when a column is set
 * without one or when asked for; appending rows leaves them as they were, so building from records
 * infers them once at the end.
 */
#include "common/record_table.h"

#include "common/errors.h"

namespace corvela {

std::string inferir_dtype(const std::vector<Value>& cells) {
  bool alguma = false, bools = true, ints = true, reais = true, datas = true, zonas = true;
  for (const Value& v : cells) {
    if (v.is_null()) continue;
    alguma = true;
    bools = bools && v.is_bool();
    ints = ints && v.is_int();
    reais = reais && v.is_real();
    datas = datas && v.is_datetime();
    zonas = zonas && v.is_datetime() && v.as_datetime().offset_minutes.has_value();
    // A flag never turns true again, so once these four are false the answer is object. The zone
    // flag needs no test, since it can only hold while every value is a date-time.
    if (!bools && !ints && !reais && !datas) break;
  }
  // An empty column, or one of nulls alone, gives no evidence; the flags are all still true here
  // and would otherwise answer bool.
  if (!alguma) return dtype::OBJECT;
  if (bools) return dtype::BOOL;
  if (ints) return dtype::INT64;
  if (reais) return dtype::FLOAT64;
  if (datas) return zonas ? dtype::DATETIME_UTC : dtype::DATETIME;
  return dtype::OBJECT;
}

RecordTable::RecordTable(const std::vector<std::string>& nomes) {
  for (const auto& n : nomes) columns_.push_back({n, dtype::OBJECT, {}});
}

RecordTable RecordTable::from_records(const std::vector<Object>& registros) {
  RecordTable t;
  for (const Object& r : registros) t.append_row(r);
  t.inferir_dtypes();
  return t;
}

std::vector<std::string> RecordTable::column_names() const {
  std::vector<std::string> nomes;
  nomes.reserve(columns_.size());
  for (const auto& c : columns_) nomes.push_back(c.name);
  return nomes;
}

int RecordTable::column_index(std::string_view nome) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name == nome) return static_cast<int>(i);
  return -1;
}

const Column& RecordTable::column(std::string_view nome) const {
  int i = column_index(nome);
  if (i < 0) throw ValueError("Coluna não encontrada: " + std::string(nome));
  return columns_[i];
}

Column& RecordTable::column(std::string_view nome) {
  int i = column_index(nome);
  if (i < 0) throw ValueError("Coluna não encontrada: " + std::string(nome));
  return columns_[i];
}

void RecordTable::set_column(std::string nome, CelulasColuna cells, std::string tipo) {
  // A table without columns takes its row count from the first column set; later columns must
  // match it.
  if (columns_.empty()) rows_ = cells.size();
  if (cells.size() != rows_)
    throw ValueError("A coluna " + nome + " tem " + std::to_string(cells.size()) + " valores; a tabela tem " +
                     std::to_string(rows_) + " linhas.");
  // Must come before the cells are moved away below.
  if (tipo.empty()) tipo = inferir_dtype(cells);
  int i = column_index(nome);
  if (i >= 0) {
    columns_[i].cells = std::move(cells);
    columns_[i].dtype = std::move(tipo);
    return;
  }
  columns_.push_back({std::move(nome), std::move(tipo), std::move(cells)});
}

void RecordTable::drop_column(std::string_view nome) {
  int i = column_index(nome);
  if (i >= 0) columns_.erase(columns_.begin() + i);
  // With no columns left the row count returns to zero, so the next column may have any length.
  if (columns_.empty()) rows_ = 0;
}

void RecordTable::rename_column(std::string_view antigo, std::string novo) { column(antigo).name = std::move(novo); }

RecordTable RecordTable::select(const std::vector<std::string>& nomes) const {
  RecordTable t;
  t.rows_ = rows_;
  for (const auto& n : nomes) t.columns_.push_back(column(n));
  return t;
}

// Indices may repeat or change the order: {2, 2, 0} gives three rows. Types are copied, not
// inferred again, so an int64 column stays int64 even when only its nulls are taken.
RecordTable RecordTable::take(const std::vector<size_t>& linhas) const {
  RecordTable t;
  t.rows_ = linhas.size();
  for (const auto& c : columns_) {
    std::vector<Value> cells;
    cells.reserve(linhas.size());
    for (size_t l : linhas) cells.push_back(c.cells.at(l));
    t.columns_.push_back({c.name, c.dtype, std::move(cells)});
  }
  return t;
}

void RecordTable::append_row(const Object& registro) {
  // Every column first gets a null cell, which remains for the columns this record does not
  // mention.
  for (auto& c : columns_) c.cells.mutavel().emplace_back();
  for (const auto& [nome, valor] : registro) {
    int i = column_index(nome);
    if (i < 0) {
      // The new column covers the earlier rows and this one: with two rows already present it gets
      // three nulls, and the last is overwritten below.
      columns_.push_back({nome, dtype::OBJECT, std::vector<Value>(rows_ + 1)});
      i = static_cast<int>(columns_.size()) - 1;
    }
    columns_[i].cells.mutavel()[rows_] = valor;
  }
  // Raised only now, because until here the old count is the index of the new row.
  ++rows_;
}

void RecordTable::append_row(std::vector<Value> cells) {
  if (cells.size() != columns_.size()) throw ValueError("Linha com número de valores diferente das colunas.");
  for (size_t i = 0; i < cells.size(); ++i) columns_[i].cells.mutavel().push_back(std::move(cells[i]));
  ++rows_;
}

Object RecordTable::row(size_t linha) const {
  Object o;
  for (const auto& c : columns_) o.set(c.name, c.cells.at(linha));
  return o;
}

std::vector<Object> RecordTable::records() const {
  std::vector<Object> out;
  out.reserve(rows_);
  for (size_t i = 0; i < rows_; ++i) out.push_back(row(i));
  return out;
}

void RecordTable::inferir_dtypes() {
  for (auto& c : columns_) c.dtype = inferir_dtype(c.cells);
}

}  // namespace corvela
