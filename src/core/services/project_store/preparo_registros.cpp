/*
 * Prepares table rows for insertion in a single forward pass. The constructor decides whether the
 * table's own record ids can be kept; if not, each id handed out is remembered and clashes are
 * resolved by deriving a new one. Each batch then extends the hash, the fingerprint and the row
 * count in a sum owned by the caller, which must outlive the object. Skipping, repeating or
 * reordering batches changes the hash and can change the ids.
 */
#include "services/project_store/preparo_registros.h"

#include <algorithm>
#include <string_view>

#include "common/uuid.h"

namespace corvela::store_interno {

namespace {

// Whether the column holds a distinct, non-empty text in every row. A stage's
// rows usually carry their ids in key order, which one pass confirms; ids in
// any other order are sorted to find a repeated one.
bool ids_proprios_e_unicos(const RecordTable& tabela, int coluna) {
  if (coluna < 0) return false;
  const auto& cells = tabela.columns()[static_cast<size_t>(coluna)].cells;
  bool crescentes = true;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!cells[i].is_text() || cells[i].as_text().empty()) return false;
    // The comparison is strict, so two equal neighbours also clear the flag and leave the answer
    // to the sort.
    crescentes = crescentes && (i == 0 || cells[i - 1].as_text() < cells[i].as_text());
  }
  if (crescentes) return true;
  std::vector<std::string_view> ids;
  ids.reserve(cells.size());
  for (const Value& v : cells) ids.emplace_back(v.as_text());
  std::sort(ids.begin(), ids.end());
  return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

}  // namespace

// The reader must be initialised before ids_proprios_, which uses its record_id column; the order
// of the members in the class guarantees it.
PreparoRegistros::PreparoRegistros(const RecordTable& tabela, std::string project_id, SomaRegistros& soma,
                                   bool ids_conferidos)
    : leitor_(tabela), projeto_(std::move(project_id)),
      ids_proprios_(ids_conferidos || ids_proprios_e_unicos(tabela, leitor_.col_record_id)), soma_(soma),
      primeira_(soma.linhas) {
  if (!ids_proprios_) usados_.reserve(tabela.rows());
}

// The record id of row `n`, unique within the dataset (stable across imports).
std::string PreparoRegistros::identificador(size_t n) const {
  if (ids_proprios_) return leitor_.texto(n, leitor_.col_record_id);
  std::string dado = leitor_.texto(n, leitor_.col_record_id);
  std::string comentario = leitor_.texto(n, leitor_.col_comment_id);
  std::string base = !dado.empty()         ? dado
                     : !comentario.empty() ? comentario
                                           : leitor_.impressao(n) + ":" + std::to_string(n);
  std::string candidato = !dado.empty() ? dado : uuid5_url(projeto_ + ":" + base);
  if (!usados_.count(candidato)) return candidato;
  // With project p, a second "a" at row 7 becomes the UUID of "p:a:7". If that is taken too,
  // "p:a:7:repetido" follows, then "p:a:repetido:7:repetido", a longer text each time.
  std::string posicao = ":" + std::to_string(n);
  candidato = uuid5_url(projeto_ + ":" + base + posicao);
  while (usados_.count(candidato)) {
    candidato = uuid5_url(projeto_ + ":" + base + posicao + ":repetido");
    base += ":repetido";
  }
  return candidato;
}

void PreparoRegistros::preparar(size_t inicio, size_t fim, std::vector<LinhaRegistro>& lote) {
  lote.resize(fim - inicio);
  for (size_t n = inicio; n < fim; ++n) {
    LinhaRegistro& r = lote[n - inicio];
    leitor_.payload(n, r.payload);
    soma_.hash.update(r.payload);
    r.record_id = identificador(n);
    // identificador only looks ids up, so each one must be recorded here before the next row asks.
    if (!ids_proprios_) usados_.insert(r.record_id);
    r.row_order = static_cast<int64_t>(primeira_ + n);
    preencher_colunas(leitor_, n, r);
    soma_.impressao.adicionar(r.record_id, r.source_record_id);
  }
  // Assigned, not added, because fim counts from the start of the table: with primeira_ 500,
  // batches ending at 1000 and 2000 leave 1500 and 2500.
  soma_.linhas = primeira_ + fim;
}

}  // namespace corvela::store_interno
