#pragma once
// The cells of one table column, shared by every table that holds the column
// until one of them writes to it. A stage's output keeps most of its input's
// columns unchanged; sharing them keeps a million-row stage to one copy of
// the corpus in memory.
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "common/value.h"

namespace corvela {

class CelulasColuna {
 public:
  using const_iterator = std::vector<Value>::const_iterator;

  CelulasColuna() = default;
  CelulasColuna(std::vector<Value> cells)  // NOLINT: a vector of cells is a column's cells
      : dados_(std::make_shared<std::vector<Value>>(std::move(cells))) {}
  CelulasColuna(std::initializer_list<Value> cells) : CelulasColuna(std::vector<Value>(cells)) {}

  const std::vector<Value>& vetor() const { return dados_ ? *dados_ : vazio(); }
  operator const std::vector<Value>&() const { return vetor(); }  // NOLINT: read as the vector it is
  size_t size() const { return vetor().size(); }
  bool empty() const { return vetor().empty(); }
  const Value& operator[](size_t i) const { return (*dados_)[i]; }
  const Value& at(size_t i) const { return vetor().at(i); }
  const_iterator begin() const { return vetor().begin(); }
  const_iterator end() const { return vetor().end(); }

  // The cells to write to, copied first when another table still shares them.
  // Not for concurrent first use from several threads: take it once, then
  // hand the vector to them.
  std::vector<Value>& mutavel();
  // The cells as a vector of their own, moved out when nobody shares them.
  std::vector<Value> extrair() &&;

  friend bool operator==(const CelulasColuna& a, const CelulasColuna& b) { return a.vetor() == b.vetor(); }
  friend bool operator==(const CelulasColuna& a, const std::vector<Value>& b) { return a.vetor() == b; }

 private:
  static const std::vector<Value>& vazio();
  std::shared_ptr<std::vector<Value>> dados_;
};

}  // namespace corvela
