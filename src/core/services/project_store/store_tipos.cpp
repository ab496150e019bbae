// Restoring column types from a dataset's type contract. A column whose values
// do not fit its declared type is left as read.
#include <charconv>
#include <cmath>
#include <optional>

#include "common/tempo.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

using Celulas = std::vector<Value>;

// Turns one cell into an integer, or nullopt when it has no integer reading: a null, a NaN, an
// infinity or text that is not wholly a number. A boolean counts as 1 or 0.
std::optional<int64_t> inteiro(const Value& v) {
  if (v.is_int()) return v.as_int();
  if (v.is_bool()) return v.as_bool() ? 1 : 0;
  if (v.is_real() && std::isfinite(v.as_real())) return static_cast<int64_t>(v.as_real());
  if (v.is_text()) {
    const std::string& t = v.as_text();
    int64_t n = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    // The end pointer has to reach the end of the text: "12" gives 12, while "12a" stops at the
    // "a" and is refused. from_chars takes no leading space or plus sign, so " 12" and "+12" are
    // refused too.
    if (r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty()) return n;
  }
  return std::nullopt;
}

// Unlike inteiro, this lets a null through unchanged, so a float column may keep its gaps while a
// single null makes an integer column stay as read.
std::optional<Value> real(const Value& v) {
  if (v.is_null() || v.is_real()) return v;
  if (v.is_int()) return Value(static_cast<double>(v.as_int()));
  if (v.is_bool()) return Value(v.as_bool() ? 1.0 : 0.0);
  if (v.is_text()) {
    const std::string& t = v.as_text();
    double d = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty()) return Value(d);
  }
  return std::nullopt;
}

// Parses the date-times into the cells they were read from, leaving the
// column as read when one of them is no date-time: a million-row column then
// never has a second vector of cells beside it.
bool datas_no_lugar(CelulasColuna& cells, bool com_zona) {
  std::vector<DateTime> datas;
  datas.reserve(cells.size());
  for (const auto& v : cells) {
    if (v.is_null()) continue;
    std::optional<DateTime> t;
    if (v.is_datetime()) t = v.as_datetime();
    if (v.is_text()) t = ler_iso(v.as_text());
    if (!t) return false;
    // A zoned column keeps each stored offset, so an export writes the time as it was read; a naive
    // value in it counts as UTC.
    if (com_zona && !t->offset_minutes) t->offset_minutes = 0;
    datas.push_back(*t);
  }
  auto proxima = datas.begin();
  for (Value& v : cells.mutavel())
    if (!v.is_null()) v = Value(*proxima++);
  return true;
}

std::optional<Celulas> converter(const Celulas& cells, const std::string& tipo) {
  Celulas out;
  if (tipo == "bool") {
    out.reserve(cells.size());
    for (const auto& v : cells) out.emplace_back(!(v.is_real() && std::isnan(v.as_real())) && v.truthy());
    return out;
  }
  bool sem_sinal = tipo.starts_with("uint");
  if (sem_sinal || tipo.starts_with("int")) {
    out.reserve(cells.size());
    for (const auto& v : cells) {
      auto n = inteiro(v);
      if (!n || (sem_sinal && *n < 0)) return std::nullopt;
      out.emplace_back(*n);
    }
    return out;
  }
  if (tipo.starts_with("float")) {
    out.reserve(cells.size());
    for (const auto& v : cells) {
      auto d = real(v);
      if (!d) return std::nullopt;
      out.push_back(std::move(*d));
    }
    return out;
  }
  return std::nullopt;
}

}  // namespace

RecordTable ProjectStore::_restaurar_tipos(RecordTable resultado, const List& contrato) {
  for (const auto& item : contrato) {
    if (!item.is_object()) continue;
    const Value& nome = item["name"];
    const Value& tipo = item["dtype"];
    if (!nome.is_text() || !tipo.is_text() || !resultado.has_column(nome.as_text())) continue;
    Column& coluna = resultado.column(nome.as_text());
    if (tipo.as_text().starts_with("datetime")) {
      if (datas_no_lugar(coluna.cells, tipo.as_text().find(',') != std::string::npos)) coluna.dtype = tipo.as_text();
      continue;
    }
    if (auto convertidas = converter(coluna.cells, tipo.as_text())) {
      coluna.cells = std::move(*convertidas);
      coluna.dtype = tipo.as_text();
    }
  }
  return resultado;
}

}  // namespace corvela
