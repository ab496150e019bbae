// A collection's coverage, kept as a processing record of its dataset: each
// run that adds to the dataset records the coverage of the whole dataset anew,
// and the newest record is the one that holds.
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/uuid.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

namespace {
constexpr const char* OPERACAO_COBERTURA = "cobertura da coleta";
}

void ProjectStore::registrar_cobertura(std::string_view dataset_id, const Object& cobertura) {
  _garantir_editavel();
  TransacaoProjeto t = transaction();
  db_.prepare(
         "INSERT INTO processing_runs(run_id, operation, input_dataset_id, output_dataset_id, parameters_json, status, "
         "created_at, app_version) VALUES (?, ?, ?, NULL, ?, 'concluído', ?, ?)")
      .bind(1, uuid4())
      .bind(2, OPERACAO_COBERTURA)
      .bind(3, dataset_id)
      .bind(4, json_armazenado(cobertura))
      .bind(5, agora_iso())
      .bind(6, APP_VERSION)
      .run();
  _inserir_evento(OPERACAO_COBERTURA,
                  Object{{"situacao", cobertura.get("situacao")}, {"totais", cobertura.get("totais")}},
                  std::string(dataset_id));
  t.commit();
}

std::optional<Object> ProjectStore::cobertura_da_coleta(std::string_view dataset_id) const {
  auto trava = travar();
  // A cleaned or classified version answers with the coverage of the collection it descends from.
  Statement s = db_.prepare(
      "WITH RECURSIVE ancestrais(id, distancia) AS (SELECT ?2, 0 UNION SELECT l.parent_dataset_id, a.distancia + 1 "
      "FROM dataset_lineage l JOIN ancestrais a ON l.child_dataset_id = a.id) "
      "SELECT r.parameters_json FROM processing_runs r JOIN ancestrais a ON r.input_dataset_id = a.id "
      "WHERE r.operation = ?1 ORDER BY a.distancia, r.created_at DESC, r.rowid DESC LIMIT 1");
  s.bind(1, OPERACAO_COBERTURA).bind(2, dataset_id);
  if (!s.step()) return std::nullopt;
  Value v = ler_json(s.column_text(0));
  if (!v.is_object()) return std::nullopt;
  return v.as_object();
}

}  // namespace corvela
