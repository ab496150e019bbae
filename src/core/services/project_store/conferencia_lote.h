#pragma once
// The check of stored records against their payloads, one batch at a time:
// the columns that pages, counts and searches read are rebuilt from each
// payload by the same rules that wrote them, and compared with the stored ones.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/sqlite.h"

namespace corvela::store_interno {

// The rows the check reads, in this column order.
inline constexpr const char* LER_REGISTROS_CONFERIDOS =
    "SELECT record_id, source_record_id, comment_id, video_id, text_value, text_original, author_value, "
    "payload_json FROM dataset_records WHERE dataset_id = ? ORDER BY row_order";

// One row of LER_REGISTROS_CONFERIDOS.
struct RegistroArmazenado {
  enum { RECORD_ID, SOURCE_RECORD_ID, COMMENT_ID, VIDEO_ID, TEXT_VALUE, TEXT_ORIGINAL, AUTHOR_VALUE, PAYLOAD };
  std::array<std::string, 8> campos;
  void ler(const Statement& s);
};

struct Divergencia {
  int64_t linha;
  std::string record_id;
  std::string coluna;
};

// A record whose payload gives a record_id other than the stored one: right
// only when an earlier record already had that id (the store then gave it
// another).
struct IdRepetido {
  int64_t linha;
  std::string dado;
  std::string record_id;
};

struct ConferenciaLote {
  bool corrompido = false;  // a payload that is not a JSON object
  // Before the batch's first divergence, in row order.
  std::vector<IdRepetido> ids_repetidos;
  std::optional<Divergencia> divergencia;
};

// Checks the first `quantos` of `registros`, rows `primeira_linha` onwards.
ConferenciaLote conferir_lote(const std::vector<RegistroArmazenado>& registros, size_t quantos, int64_t primeira_linha);

}  // namespace corvela::store_interno
