// A dataset's validated content hash is remembered in the project itself, so
// opening a project does not read a million payloads again. Triggers in the
// database forget it whenever a record of the dataset is inserted, changed or
// removed, by this program or by any other SQLite connection, so a dataset
// changed since is validated again before anything of it is shown.
#include "common/errors.h"
#include "services/project_store/pragma_temporario.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

namespace {

constexpr const char* PREFIXO = "hash_validado:";

}  // namespace

namespace store_interno {

const std::vector<GatilhoProprio>& gatilhos_proprios() {
  // The SQL is compared with sqlite_master's text, so it is written exactly as stored.
  static const std::vector<GatilhoProprio> g = {
      {"validacao_registro_inserido",
       // Fires for every record written: the look-up alone is far cheaper than a delete.
       "CREATE TRIGGER validacao_registro_inserido AFTER INSERT ON dataset_records "
       "WHEN EXISTS (SELECT 1 FROM project_meta WHERE key = 'hash_validado:' || NEW.dataset_id) BEGIN "
       "DELETE FROM project_meta WHERE key = 'hash_validado:' || NEW.dataset_id; END",
       {"CREATE TRIGGER validacao_registro_inserido AFTER INSERT ON dataset_records BEGIN "
        "DELETE FROM project_meta WHERE key = 'hash_validado:' || NEW.dataset_id; END"}},
      {"validacao_registro_alterado",
       "CREATE TRIGGER validacao_registro_alterado AFTER UPDATE ON dataset_records BEGIN "
       "DELETE FROM project_meta WHERE key IN ('hash_validado:' || OLD.dataset_id, 'hash_validado:' || "
       "NEW.dataset_id); "
       "END",
       {}},
      {"validacao_registro_removido",
       "CREATE TRIGGER validacao_registro_removido AFTER DELETE ON dataset_records BEGIN "
       "DELETE FROM project_meta WHERE key = 'hash_validado:' || OLD.dataset_id; END",
       {}},
  };
  return g;
}

}  // namespace store_interno

namespace {

bool gatilhos_intactos(const Database& db) {
  for (const auto& g : store_interno::gatilhos_proprios()) {
    Statement s = db.prepare("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ? AND tbl_name = ?");
    s.bind(1, g.nome).bind(2, "dataset_records");
    if (!s.step() || s.column_view(0) != g.sql) return false;
  }
  return true;
}

}  // namespace

void ProjectStore::_instalar_gatilhos_validacao() {
  validacao_lembrada_ = gatilhos_intactos(db_);
  if (validacao_lembrada_) return;
  // A project written before the triggers existed, or by a version whose
  // triggers were different: nothing remembered can be trusted, so all of it
  // is forgotten. (Triggers of any other text never get this far: opening
  // refuses them.)
  try {
    TransacaoProjeto t = transaction();
    for (const auto& g : store_interno::gatilhos_proprios()) {
      db_.exec(std::string("DROP TRIGGER IF EXISTS ") + g.nome);
      db_.exec(g.sql);
    }
    db_.exec("DELETE FROM project_meta WHERE key LIKE 'hash_validado:%'");
    t.commit();
    validacao_lembrada_ = true;
  } catch (const SqliteError&) {
    // A project that cannot be written (a read-only folder) validates every
    // dataset on first use, as it did before.
  }
}

bool ProjectStore::hash_lembrado(const std::string& dataset_id, const std::optional<std::string>& esperado) const {
  if (!validacao_lembrada_ || !esperado) return false;
  Statement s = db_.prepare("SELECT value FROM project_meta WHERE key = ?");
  s.bind(1, PREFIXO + dataset_id);
  return s.step() && s.column_view(0) == *esperado;
}

void ProjectStore::lembrar_hash(const std::string& dataset_id, const std::optional<std::string>& esperado) {
  if (!validacao_lembrada_ || !esperado) return;
  // Only a cache: while another program holds the write lock it is not kept,
  // rather than making whoever is reading wait for that program.
  store_interno::PragmaTemporario sem_espera(db_, "busy_timeout", 0);
  try {
    Statement s = db_.prepare("INSERT OR REPLACE INTO project_meta(key, value) VALUES (?, ?)");
    s.bind(1, PREFIXO + dataset_id).bind(2, *esperado).run();
  } catch (const SqliteError&) {
    // Not remembered (a read-only folder, a busy database): validated again next time.
  }
}

void ProjectStore::esquecer_hash(const std::string& dataset_id) {
  try {
    Statement s = db_.prepare("DELETE FROM project_meta WHERE key = ?");
    s.bind(1, PREFIXO + dataset_id).run();
  } catch (const SqliteError&) {
  }
}

}  // namespace corvela
