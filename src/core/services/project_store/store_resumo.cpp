// Two read-only views of a project: the one-line summary of the header and
// the traceability section of the methodological report.
#include "services/project_store/project_store.h"

namespace corvela {

// Describes the active dataset and its source, and keeps each fresh answer in ultimo_resumo_ for
// later calls that find the store busy.
Object ProjectStore::resumo() const {
  // The UI asks every second; while a long write holds the lock it gets the
  // last answer instead of waiting.
  std::unique_lock trava(trava_, std::try_to_lock);
  {
    // trava_resumo_ guards only the kept answer. It is needed because a caller that failed to get
    // trava_ reads that answer while the holder of trava_ may be storing a new one.
    std::lock_guard guarda(trava_resumo_);
    if (!trava.owns_lock() && ultimo_resumo_) return *ultimo_resumo_;
  }
  // Reached without the lock only when no answer has been kept yet, so there is nothing to return
  // and the call has to wait.
  if (!trava.owns_lock()) trava.lock();
  std::string nome = info().name;
  std::string dataset = SEM_DATASET, fonte = "não informada", hash_fonte, etapa = current_stage(), etapa_dataset;
  int64_t registros = 0, versao = 0;
  const std::string ativo = active_dataset_id();
  if (!ativo.empty()) {
    // The LEFT JOIN keeps a dataset that has no source. The fifth column tells whether a source
    // was found; without that test, the default "não informada" would be overwritten by the
    // columns of a missing row.
    Statement s = db_.prepare(
        "SELECT d.name, d.record_count, s.name, s.source_hash, s.source_id IS NOT NULL, d.version, d.stage FROM "
        "datasets d "
        "LEFT JOIN sources s ON s.source_id = d.source_id WHERE d.dataset_id = ?");
    s.bind(1, ativo);
    if (s.step()) {
      dataset = s.column_text(0);
      registros = s.column_int(1);
      versao = s.column_int(5);
      etapa_dataset = s.column_text(6);
      if (s.column_int(4)) {
        fonte = s.column_text(2);
        hash_fonte = s.column_text(3);
      }
    }
  }
  // "stage" is the project's stage, with a fallback text when empty, while "dataset_stage" is the
  // active dataset's own and may stay empty.
  Object r{{"project", nome},      {"dataset", dataset},
           {"records", registros}, {"stage", etapa.empty() ? std::string("Projeto criado") : etapa},
           {"source", fonte},      {"source_hash", hash_fonte},
           {"version", versao},    {"dataset_stage", etapa_dataset},
           {"dataset_id", ativo}};
  // trava_ is still held here, so answers are stored in the order they were computed and an older
  // one cannot replace a newer one.
  std::lock_guard guarda(trava_resumo_);
  ultimo_resumo_ = r;
  return r;
}

// One lock spans all the queries, so no writer that takes the same lock can change the project
// between the lists and the counts.
Object ProjectStore::contexto_relatorio() const {
  auto trava = travar();
  List eventos, linhagem;
  Statement e = db_.prepare("SELECT created_at, event, details_json FROM methodological_events ORDER BY created_at");
  while (e.step())
    eventos.emplace_back(e.column_text(0) + " | " + e.column_text(1) + " | detalhes: " + e.column_text(2));
  Statement l = db_.prepare(
      "SELECT parent_dataset_id, child_dataset_id, relation, parameters_json FROM dataset_lineage ORDER BY created_at");
  while (l.step())
    linhagem.emplace_back(l.column_text(0) + " -> " + l.column_text(1) + " (" + l.column_text(2) +
                          ") | parâmetros: " + l.column_text(3));
  // Groups in ascending order of the stored value; empty ones are "não informado".
  auto agrupar = [&](const char* sql) {
    Object grupos;
    Statement s = db_.prepare(sql);
    while (s.step()) {
      std::string chave = s.column_text(0);
      if (chave.empty()) chave = "não informado";
      // Two SQL groups can end under one key, such as an empty provider and one stored as "não
      // informado"; with 2 and 3 rows they must add up to 5, not replace each other.
      const Value& antes = grupos.get(chave);
      grupos.set(chave, s.column_int(1) + (antes.is_int() ? antes.as_int() : 0));
    }
    return grupos;
  };
  int64_t analises = db_.scalar("SELECT COUNT(*) FROM ai_analyses").as_int();
  int64_t decisoes = db_.scalar("SELECT COUNT(*) FROM human_decisions").as_int();
  // Counts only decisions on the field decisao_pesquisador, so these groups can add up to less
  // than quantidade_decisoes_humanas, which counts every row.
  Object por_estado = agrupar(
      "SELECT decision, COUNT(*) FROM human_decisions WHERE field_name = 'decisao_pesquisador' "
      "GROUP BY decision ORDER BY decision");
  Object provedores = agrupar("SELECT provider, COUNT(*) FROM ai_analyses GROUP BY provider ORDER BY provider");
  return Object{{"eventos", std::move(eventos)},
                {"linhagem", std::move(linhagem)},
                {"quantidade_analises_ia", analises},
                {"quantidade_decisoes_humanas", decisoes},
                {"intervencao_ia", Object{{"analises", analises},
                                          {"decisoes_por_estado", std::move(por_estado)},
                                          {"provedores", std::move(provedores)}}}};
}

}  // namespace corvela
