/*
 * Turns table rows into values bound to one INSERT. Column positions are looked up once, when a
 * LeitorLinhas is built, and reused for each row. To write a row, a caller sets record_id, fills
 * the payload and the other columns, then hands the LinhaRegistro to a prepared statement that is
 * reset for the next one. The reader holds only a reference, so the table must outlive it and keep
 * its columns.
 */
#include "services/project_store/registros_dataset.h"

#include <sqlite3.h>

#include <cmath>

#include "common/celula.h"
#include "common/hashing.h"
#include "common/json_text.h"

namespace corvela::store_interno {

namespace {

// NaN stands for a missing number: it is written as null in the payload and counts as empty when a
// column is chosen.
bool real_ausente(const Value& v) { return v.is_real() && std::isnan(v.as_real()); }

}  // namespace

LeitorLinhas::LeitorLinhas(const RecordTable& tabela) : tabela_(tabela) {
  col_record_id = tabela.column_index("record_id");
  col_comment_id = tabela.column_index("comment_id");
  col_video_id = tabela.column_index("video_id");
  col_source_record_id = tabela.column_index("source_record_id");
  // The order in these lists is the priority: a filled "texto" wins over "texto_limpo", and that
  // over "text".
  cols_texto = {tabela.column_index("texto"), tabela.column_index("texto_limpo"), tabela.column_index("text")};
  cols_original = {tabela.column_index("texto_original"), tabela.column_index("text_original")};
  cols_autor = {tabela.column_index("autor"), tabela.column_index("author")};
  // Everything between two cells is built here once. Columns a and b give {"a": and , "b": so a
  // row holding 1 and NaN becomes {"a": 1, "b": null}.
  for (size_t c = 0; c < tabela.cols(); ++c) {
    std::string p = c == 0 ? "{" : ", ";
    anexar_texto_json(p, tabela.columns()[c].name);
    p += ": ";
    prefixos_.push_back(std::move(p));
  }
}

void LeitorLinhas::payload(size_t linha, std::string& out) const {
  out.clear();
  const auto& colunas = tabela_.columns();
  for (size_t c = 0; c < colunas.size(); ++c) {
    out += prefixos_[c];
    const Value& v = colunas[c].cells[linha];
    if (real_ausente(v))
      out += "null";
    else
      anexar_json_armazenado(out, v);
  }
  // Without columns no prefix has opened the brace, so both braces are written here.
  out += colunas.empty() ? "{}" : "}";
}

std::string LeitorLinhas::impressao(size_t linha) const {
  Object registro;
  for (const auto& col : tabela_.columns()) registro.set(col.name, _valor_json(col.cells[linha]));
  return sha256_hex(json_ordenado(registro));
}

std::string LeitorLinhas::texto(size_t linha, int coluna) const {
  if (coluna < 0) return "";
  return _texto(tabela_.at(linha, static_cast<size_t>(coluna)));
}

bool LeitorLinhas::nao_vazio(size_t linha, int coluna) const {
  if (coluna < 0) return false;
  const Value& v = tabela_.at(linha, static_cast<size_t>(coluna));
  return !real_ausente(v) && v.truthy();
}

std::string LeitorLinhas::primeiro_nao_vazio(size_t linha, const std::vector<int>& colunas) const {
  for (int c : colunas)
    if (nao_vazio(linha, c)) return texto(linha, c);
  return "";
}

void preencher_colunas(const LeitorLinhas& leitor, size_t linha, LinhaRegistro& r) {
  std::string origem = leitor.texto(linha, leitor.col_source_record_id);
  // Falls back to record_id, which must therefore be set before this call.
  r.source_record_id = origem.empty() ? r.record_id : origem;
  r.comment_id = leitor.texto(linha, leitor.col_comment_id);
  r.video_id = leitor.texto(linha, leitor.col_video_id);
  r.text_value = leitor.primeiro_nao_vazio(linha, leitor.cols_texto);
  r.text_original = leitor.primeiro_nao_vazio(linha, leitor.cols_original);
  if (r.text_original.empty()) r.text_original = r.text_value;
  r.author_value = leitor.primeiro_nao_vazio(linha, leitor.cols_autor);
}

void inserir_registro(Statement& s, const std::string& dataset_id, const std::string& metadata_json,
                      const LinhaRegistro& r) {
  // The strings are bound without a copy, so they must stay alive and unchanged until run()
  // returns.
  s.bind_sem_copia(1, dataset_id)
      .bind_sem_copia(2, r.record_id)
      .bind_sem_copia(3, r.source_record_id)
      .bind(4, r.row_order)
      .bind_sem_copia(5, r.comment_id)
      .bind_sem_copia(6, r.video_id)
      .bind_sem_copia(7, r.text_value)
      .bind_sem_copia(8, r.text_original)
      .bind_sem_copia(9, r.author_value)
      .bind_sem_copia(10, metadata_json)
      .bind_sem_copia(11, r.payload);
  s.run();
  s.reset();
}

GatilhosDesligados::GatilhosDesligados(Database& db) : db_(db) {
  sqlite3_db_config(db_.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
}

// Turns triggers on whatever their state was before, so with nested guards the inner one ends the
// effect for both.
GatilhosDesligados::~GatilhosDesligados() {
  sqlite3_db_config(db_.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
}

List contrato_da_tabela(const RecordTable& tabela) {
  List contrato;
  // A declared dtype is kept; the cells are examined only when it is empty.
  for (const auto& col : tabela.columns())
    contrato.push_back(Object{{"name", col.name}, {"dtype", col.dtype.empty() ? inferir_dtype(col.cells) : col.dtype}});
  return contrato;
}

}  // namespace corvela::store_interno
