/*
 * Reads one dataset through two queries, first its own row and then its records, and flattens each
 * into a text line for tests to compare.
 */
#include "dataset_gravado.h"

#include "common/sqlite.h"

namespace corvela::teste {

std::vector<std::string> dataset_gravado(const std::filesystem::path& banco, const std::string& dataset_id) {
  Database db(banco);
  std::vector<std::string> linhas;
  Statement d = db.prepare(
      "SELECT content_hash, schema_json, record_count, (SELECT value FROM project_meta WHERE key = "
      "'impressao_identificadores:' || dataset_id) FROM datasets WHERE dataset_id = ?");
  d.bind(1, dataset_id);
  // An unknown id adds no header line here, so the first line is the header just when the dataset
  // exists.
  if (d.step())
    linhas.push_back(d.column_text(0) + " " + d.column_text(1) + " " + std::to_string(d.column_int(2)) + " " +
                     d.column_text(3));
  Statement r = db.prepare(
      "SELECT record_id, source_record_id, row_order, comment_id, video_id, text_value, text_original, author_value, "
      "payload_json FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  r.bind(1, dataset_id);
  while (r.step()) {
    std::string linha;
    // The bound 9 matches the nine columns selected above and changes with them.
    for (int c = 0; c < 9; ++c) linha += r.column_text(c) + "|";
    linhas.push_back(std::move(linha));
  }
  return linhas;
}

}  // namespace corvela::teste
