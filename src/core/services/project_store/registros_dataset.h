#pragma once
// How the rows of a table become stored records: the payload text written
// straight from the cells, the fingerprint, and the dedicated columns.
#include <string>
#include <vector>

#include "common/record_table.h"
#include "common/sqlite.h"

namespace corvela::store_interno {

class LeitorLinhas {
 public:
  explicit LeitorLinhas(const RecordTable& tabela);

  // The row as stored JSON text (one member per column, cells normalised).
  void payload(size_t linha, std::string& out) const;
  // SHA-256 of the row serialised with its members sorted by name.
  std::string impressao(size_t linha) const;
  // Text of the named cell; "" when the column is absent.
  std::string texto(size_t linha, int coluna) const;
  bool nao_vazio(size_t linha, int coluna) const;
  // Text of the first non-empty of these cells, or "".
  std::string primeiro_nao_vazio(size_t linha, const std::vector<int>& colunas) const;

  int col_record_id, col_comment_id, col_video_id, col_source_record_id;
  std::vector<int> cols_texto, cols_original, cols_autor;

 private:
  const RecordTable& tabela_;
  std::vector<std::string> prefixos_;
};

// One record row; `payload` holds the text that the content hash covers.
struct LinhaRegistro {
  std::string record_id;
  std::string source_record_id;
  int64_t row_order = 0;
  std::string comment_id, video_id, text_value, text_original, author_value;
  std::string payload;
};

// Fills everything but record_id and payload, from row `linha`.
void preencher_colunas(const LeitorLinhas& leitor, size_t linha, LinhaRegistro& r);

inline constexpr const char* INSERIR_REGISTRO =
    "INSERT INTO dataset_records(dataset_id, record_id, source_record_id, row_order, comment_id, video_id, "
    "text_value, text_original, author_value, metadata_json, payload_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
void inserir_registro(Statement& s, const std::string& dataset_id, const std::string& metadata_json,
                      const LinhaRegistro& r);

// Switches this connection's triggers off while it lives: for the store's own
// bulk writes of records, after which it remembers the hash it computed itself.
// Statements prepared meanwhile run without them.
class GatilhosDesligados {
 public:
  explicit GatilhosDesligados(Database& db);
  ~GatilhosDesligados();
  GatilhosDesligados(const GatilhosDesligados&) = delete;
  GatilhosDesligados& operator=(const GatilhosDesligados&) = delete;

 private:
  Database& db_;
};

// The type contract: [{"name": ..., "dtype": ...}, ...] in column order.
List contrato_da_tabela(const RecordTable& tabela);

}  // namespace corvela::store_interno
