#pragma once
// The in-memory table every corpus passes through: ordered named columns, each
// with an element-type name (dtype) and its cells. Row labels are positions.
#include <string>
#include <string_view>
#include <vector>

#include "common/celulas_coluna.h"
#include "common/value.h"

namespace corvela {

namespace dtype {
inline constexpr const char* OBJECT = "object";
inline constexpr const char* BOOL = "bool";
inline constexpr const char* INT64 = "int64";
inline constexpr const char* FLOAT64 = "float64";
inline constexpr const char* DATETIME = "datetime64[ns]";
inline constexpr const char* DATETIME_UTC = "datetime64[ns, UTC]";
inline constexpr const char* STRING = "string";
}  // namespace dtype

struct Column {
  std::string name;
  std::string dtype;
  CelulasColuna cells;
};

// The element-type name for a column holding these cells: bool, int64,
// float64 (reals only), datetime64[ns] (with ", UTC" when every date-time
// carries a zone), otherwise object, which also keeps integers mixed with
// reals exactly as they are (as reals, large integers would be rounded). Nulls
// do not change the type, so integers with empty cells stay int64.
std::string inferir_dtype(const std::vector<Value>& cells);

class RecordTable {
 public:
  RecordTable() = default;
  // An empty table with these columns (dtype object).
  explicit RecordTable(const std::vector<std::string>& nomes);
  // Rows as ordered records; columns in order of first appearance, missing
  // cells null, dtypes inferred.
  static RecordTable from_records(const std::vector<Object>& registros);

  size_t rows() const { return rows_; }
  size_t cols() const { return columns_.size(); }
  bool empty() const { return rows_ == 0; }

  const std::vector<Column>& columns() const { return columns_; }
  std::vector<std::string> column_names() const;
  bool has_column(std::string_view nome) const { return column_index(nome) >= 0; }
  int column_index(std::string_view nome) const;
  // Throws ValueError naming the column when it is missing.
  const Column& column(std::string_view nome) const;
  Column& column(std::string_view nome);

  const Value& at(size_t linha, std::string_view nome) const { return column(nome).cells.at(linha); }
  const Value& at(size_t linha, size_t coluna) const { return columns_[coluna].cells[linha]; }
  Value& at(size_t linha, size_t coluna) { return columns_[coluna].cells.mutavel()[linha]; }
  void set(size_t linha, std::string_view nome, Value v) { column(nome).cells.mutavel().at(linha) = std::move(v); }

  // Adds a column at the end, or replaces the cells of an existing one where it
  // stands. An empty dtype is inferred from the cells. Cells of another
  // table's column are shared, not copied.
  void set_column(std::string nome, CelulasColuna cells, std::string dtype = "");
  void drop_column(std::string_view nome);
  void rename_column(std::string_view antigo, std::string novo);
  // A new table with these columns, in this order, sharing their cells.
  RecordTable select(const std::vector<std::string>& nomes) const;
  // A new table with these rows, in this order.
  RecordTable take(const std::vector<size_t>& linhas) const;

  // Appends one row; unknown members become new columns (earlier rows null).
  void append_row(const Object& registro);
  // Appends a row given as cells in column order.
  void append_row(std::vector<Value> cells);
  Object row(size_t linha) const;
  std::vector<Object> records() const;

  // Re-infers every column's dtype from its cells.
  void inferir_dtypes();

 private:
  std::vector<Column> columns_;
  size_t rows_ = 0;
};

}  // namespace corvela
