// Reads for the methods report: each a few grouped passes over a table,
// never a load of the records themselves.
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

using namespace store_interno;

// Lists each source once, even when several datasets came from it: the subquery picks the earliest
// dataset by created_at, and rowid settles equal times. The guard returned by travar() lives until
// the return, so the whole read happens under it.
std::vector<FonteRegistrada> ProjectStore::fontes() const {
  auto trava = travar();
  std::vector<FonteRegistrada> lista;
  // Only format and source_hash go through COALESCE here because the schema lets them be NULL,
  // while the other source columns selected are NOT NULL.
  Statement s = db_.prepare(
      "SELECT s.source_id, s.kind, s.name, COALESCE(s.format, ''), COALESCE(s.source_hash, ''), s.imported_at, "
      "s.metadata_json, (SELECT d.dataset_id FROM datasets d WHERE d.source_id = s.source_id "
      "ORDER BY d.created_at, d.rowid LIMIT 1) FROM sources s ORDER BY s.imported_at, s.rowid");
  while (s.step()) {
    FonteRegistrada f{
        s.column_text(0), s.column_text(1), s.column_text(2), s.column_text(3), s.column_text(4), s.column_text(5), {},
        std::nullopt};
    try {
      f.metadata = objeto_armazenado(s.column_view(6));
    } catch (const std::exception&) {
      // An unreadable metadata text leaves the source listed without it.
    }
    // The subquery gives NULL when no dataset refers to the source; dataset_id then stays nullopt
    // instead of becoming an empty string.
    if (!s.is_null(7)) f.dataset_id = s.column_text(7);
    lista.push_back(std::move(f));
  }
  return lista;
}

std::vector<ExportacaoRegistrada> ProjectStore::exportacoes() const {
  auto trava = travar();
  std::vector<ExportacaoRegistrada> lista;
  Statement s = db_.prepare(
      "SELECT COALESCE(dataset_id, ''), format, path_relative, COALESCE(file_hash, ''), created_at FROM exports "
      "ORDER BY created_at, rowid");
  while (s.step())
    lista.push_back({s.column_text(0), s.column_text(1), s.column_text(2), s.column_text(3), s.column_text(4)});
  return lista;
}

std::vector<GrupoDecisoes> ProjectStore::decisoes_agrupadas() const {
  auto trava = travar();
  std::vector<GrupoDecisoes> lista;
  // The ordinals group by the coalesced value, so a NULL dataset_id and an empty one share a
  // group. Groups come in the order of their first decision: "a" at 10:00, "b" at 10:05 and "a" at
  // 10:10 give "a" with 2, then "b" with 1.
  Statement s = db_.prepare(
      "SELECT COALESCE(dataset_id, ''), decision, COUNT(*) FROM human_decisions GROUP BY 1, 2 ORDER BY "
      "MIN(created_at)");
  while (s.step()) lista.push_back({s.column_text(0), s.column_text(1), s.column_int(2)});
  return lista;
}

std::vector<GrupoAnalisesIA> ProjectStore::analises_ia_agrupadas() const {
  auto trava = travar();
  std::vector<GrupoAnalisesIA> lista;
  Statement s = db_.prepare(
      "SELECT COALESCE(dataset_id, ''), COALESCE(provider, ''), COALESCE(model, ''), COALESCE(prompt_version, ''), "
      "COUNT(*) FROM ai_analyses GROUP BY 1, 2, 3, 4 ORDER BY MIN(created_at)");
  while (s.step())
    lista.push_back({s.column_text(0), s.column_text(1), s.column_text(2), s.column_text(3), s.column_int(4)});
  return lista;
}

// Counts the records present in both datasets whose text differs; a record_id found in only one of
// them drops out of the join. IS NOT treats NULL as a value, where <> would skip it. With parent
// r1 "x", r2 NULL, r3 "y" and child r1 "x", r2 "z", r4 "w", the result is 1, for r2.
int64_t ProjectStore::contar_textos_alterados(std::string_view pai, std::string_view filho) const {
  auto trava = travar();
  Statement s = db_.prepare(
      "SELECT COUNT(*) FROM dataset_records f JOIN dataset_records p ON p.dataset_id = ?1 AND p.record_id = "
      "f.record_id WHERE f.dataset_id = ?2 AND f.text_value IS NOT p.text_value");
  s.bind(1, pai).bind(2, filho);
  return s.step() ? s.column_int(0) : 0;
}

// Counts a dataset's records by the payload value stored under one key. A missing key, a JSON null
// and an empty text all land in the "" group, and the cast puts the number 1 and the text "1"
// together. The order is that of text, so "10" comes before "2".
std::vector<std::pair<std::string, int64_t>> ProjectStore::contar_por_valor(std::string_view dataset_id,
                                                                            std::string_view coluna) const {
  std::vector<std::pair<std::string, int64_t>> grupos;
  // The name goes into a bound JSON path; one that would leave it is not asked.
  if (coluna.empty() || coluna.find_first_of("\"\\") != std::string_view::npos) return grupos;
  auto trava = travar();
  Statement s = db_.prepare(
      "SELECT COALESCE(CAST(json_extract(payload_json, ?2) AS TEXT), ''), COUNT(*) FROM dataset_records "
      "WHERE dataset_id = ?1 GROUP BY 1 ORDER BY 1");
  // The quotes make the whole name a single key: "a.b" becomes $."a.b", which would otherwise be
  // read as key b inside a.
  s.bind(1, dataset_id).bind(2, "$.\"" + std::string(coluna) + "\"");
  while (s.step()) grupos.emplace_back(s.column_text(0), s.column_int(1));
  return grupos;
}

}  // namespace corvela
