// The methodological journal and the store's scoped write transactions.
#include <atomic>

#include "common/descarga_antecipada.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/uuid.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

// Scopes each write as a guard object and keeps the journal of events on top of it. The guard
// opens a real transaction when the connection has none, and otherwise a savepoint inside the one
// already open, so writing methods can call one another. Callers create the guard, write, and call
// commit() last; leaving the scope earlier undoes only that guard's own work. Recording an event
// takes the store's lock first, then such a guard, while listing events takes only the lock.
TransacaoProjeto::TransacaoProjeto(std::recursive_mutex& trava, Database& db, const std::filesystem::path& banco)
    : trava_(trava), db_(&db) {
  if (db_->in_transaction()) {
    // Only a transaction of this thread can be open while the lock is held.
    static std::atomic<int64_t> contador{0};
    // The counter is shared by every guard in the process, so nested savepoints never carry the
    // same name: sp_1, then sp_2 inside it.
    savepoint_ = "sp_" + std::to_string(++contador);
    db_->exec("SAVEPOINT " + savepoint_);
  } else {
    descarga_ = std::make_unique<DescargaAntecipada>(banco.string() + "-wal");
    db_->exec("BEGIN IMMEDIATE");
  }
}

TransacaoProjeto::TransacaoProjeto(TransacaoProjeto&& o) noexcept
    : trava_(std::move(o.trava_)), db_(o.db_), savepoint_(std::move(o.savepoint_)), ativa_(o.ativa_),
      descarga_(std::move(o.descarga_)) {
  // The moved-from guard must go inactive, or its destructor would roll back the transaction its
  // successor still owns.
  o.ativa_ = false;
}

TransacaoProjeto::~TransacaoProjeto() {
  if (!ativa_) return;
  try {
    if (savepoint_.empty()) {
      db_->exec("ROLLBACK");
    } else {
      // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then takes it off
      // the stack, leaving the outer transaction as it was.
      db_->exec("ROLLBACK TO " + savepoint_);
      db_->exec("RELEASE " + savepoint_);
    }
  } catch (...) {
  }
}

void TransacaoProjeto::commit() {
  // If this throws, ativa_ stays true and the destructor still attempts the rollback.
  db_->exec(savepoint_.empty() ? std::string("COMMIT") : "RELEASE " + savepoint_);
  ativa_ = false;
}

TransacaoProjeto ProjectStore::transaction() { return TransacaoProjeto(trava_, db_, database_path_); }

// Opens no transaction itself, so a caller that holds one gets the event committed or undone
// together with its own rows.
std::string ProjectStore::_inserir_evento(std::string_view evento, const Object& detalhes,
                                          const std::optional<std::string>& dataset_id) {
  Statement s = db_.prepare(
      "INSERT INTO methodological_events(event_id, event, dataset_id, details_json, created_at) VALUES (?, ?, ?, ?, "
      "?)");
  std::string id = uuid4();
  s.bind(1, id).bind(2, evento).bind(4, json_armazenado(_sanitizar_evento(detalhes))).bind(5, agora_iso());
  if (dataset_id)
    s.bind(3, *dataset_id);
  else
    s.bind(3, nullptr);
  s.run();
  return id;
}

std::string ProjectStore::registrar_evento(std::string_view evento, const Object& detalhes,
                                           const std::optional<std::string>& dataset_id) {
  auto trava = travar();
  if (demo_read_only()) return "";
  TransacaoProjeto t = transaction();
  std::string id = _inserir_evento(evento, detalhes, dataset_id);
  t.commit();
  return id;
}

std::vector<Object> ProjectStore::eventos() const {
  auto trava = travar();
  Statement s = db_.prepare(
      "SELECT event_id, event, dataset_id, details_json, created_at FROM methodological_events "
      "ORDER BY created_at, rowid");
  std::vector<Object> eventos;
  while (s.step()) {
    Object e = store_interno::linha_objeto(s);
    e.set("details", Value(store_interno::objeto_armazenado(s.column_view(3))));
    e.erase("details_json");
    eventos.push_back(std::move(e));
  }
  return eventos;
}

}  // namespace corvela
