#include "services/project_store/montador_tabela.h"

#include <algorithm>

#include "common/errors.h"
#include "common/json_text.h"

namespace corvela::store_interno {

size_t MontadorTabela::coluna(const std::string& nome) {
  auto it = indice_.find(nome);
  if (it != indice_.end()) return it->second;
  size_t c = nomes_.size();
  indice_.emplace(nome, c);
  nomes_.push_back(nome);
  colunas_.emplace_back(linhas_);
  colunas_.back().reserve(std::max(reserva_, linhas_));
  return c;
}

void MontadorTabela::adicionar(Object registro) {
  size_t i = 0;
  for (auto& [nome, valor] : registro) {
    // Records of one dataset almost always share their member order.
    size_t c = i < nomes_.size() && nomes_[i] == nome ? i : coluna(nome);
    colunas_[c].push_back(std::move(valor));
    ++i;
  }
  ++linhas_;
  for (auto& cells : colunas_)
    if (cells.size() < linhas_) cells.emplace_back();
}

RecordTable MontadorTabela::tabela() && {
  RecordTable t;
  for (size_t c = 0; c < nomes_.size(); ++c) t.set_column(nomes_[c], std::move(colunas_[c]));
  return t;
}

Object reconstruir_registro(std::string_view payload, std::string_view record_id, std::string_view source_record_id) {
  Value v = ler_json(payload);
  if (!v.is_object()) throw ValueError("registro não é um objeto");
  Object registro = std::move(v.as_object());
  if (!registro.contains("record_id")) registro.set("record_id", std::string(record_id));
  if (!registro.contains("source_record_id")) registro.set("source_record_id", std::string(source_record_id));
  return registro;
}

}  // namespace corvela::store_interno
