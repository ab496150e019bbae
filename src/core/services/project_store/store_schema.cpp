// The version-2 schema, the compatibility check, the migration from version 1
// and the integrity validation that opening runs.
#include <algorithm>
#include <set>

#include "common/celula.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/uuid.h"
#include "services/project_store/portao_projeto.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace fs = std::filesystem;

namespace corvela {

using namespace store_interno;

namespace {

// IF NOT EXISTS leaves existing tables as they are, so a column added here does not reach a
// project that already has the table; that takes an entry in COLUNAS_V2 and a migration. Deleting
// a dataset cascades to its records, and deleting a dictionary version to its terms. The other
// references have no cascade, so where foreign keys are enforced they block the deletion of a row
// still in use.
constexpr const char* SCHEMA_SQL = R"SQL(
CREATE TABLE IF NOT EXISTS project_meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS schema_migrations (
  version INTEGER PRIMARY KEY,
  applied_at TEXT NOT NULL,
  checksum TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sources (
  source_id TEXT PRIMARY KEY,
  kind TEXT NOT NULL,
  name TEXT NOT NULL,
  path TEXT,
  format TEXT,
  source_hash TEXT,
  imported_at TEXT NOT NULL,
  metadata_json TEXT NOT NULL DEFAULT '{}',
  mapping_json TEXT NOT NULL DEFAULT '[]'
);
CREATE TABLE IF NOT EXISTS datasets (
  dataset_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  stage TEXT NOT NULL,
  version INTEGER NOT NULL DEFAULT 1,
  source_id TEXT REFERENCES sources(source_id),
  record_count INTEGER NOT NULL DEFAULT 0,
  schema_json TEXT NOT NULL DEFAULT '[]',
  parameters_json TEXT NOT NULL DEFAULT '{}',
  origin TEXT NOT NULL DEFAULT '',
  content_hash TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS dataset_lineage (
  parent_dataset_id TEXT NOT NULL REFERENCES datasets(dataset_id),
  child_dataset_id TEXT NOT NULL REFERENCES datasets(dataset_id),
  relation TEXT NOT NULL,
  parameters_json TEXT NOT NULL DEFAULT '{}',
  created_at TEXT NOT NULL,
  PRIMARY KEY (parent_dataset_id, child_dataset_id)
);
CREATE TABLE IF NOT EXISTS dataset_records (
  dataset_id TEXT NOT NULL REFERENCES datasets(dataset_id) ON DELETE CASCADE,
  record_id TEXT NOT NULL,
  source_record_id TEXT NOT NULL,
  row_order INTEGER NOT NULL,
  comment_id TEXT,
  video_id TEXT,
  text_value TEXT,
  text_original TEXT,
  author_value TEXT,
  metadata_json TEXT NOT NULL DEFAULT '{}',
  payload_json TEXT NOT NULL DEFAULT '{}',
  PRIMARY KEY (dataset_id, record_id)
);
CREATE TABLE IF NOT EXISTS processing_runs (
  run_id TEXT PRIMARY KEY,
  operation TEXT NOT NULL,
  input_dataset_id TEXT REFERENCES datasets(dataset_id),
  output_dataset_id TEXT REFERENCES datasets(dataset_id),
  parameters_json TEXT NOT NULL DEFAULT '{}',
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  app_version TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS methodological_events (
  event_id TEXT PRIMARY KEY,
  event TEXT NOT NULL,
  dataset_id TEXT REFERENCES datasets(dataset_id),
  details_json TEXT NOT NULL DEFAULT '{}',
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS ai_analyses (
  analysis_id TEXT PRIMARY KEY,
  dataset_id TEXT REFERENCES datasets(dataset_id),
  record_id TEXT,
  provider TEXT,
  model TEXT,
  prompt_version TEXT,
  prompt_hash TEXT,
  mode TEXT,
  result_json TEXT NOT NULL DEFAULT '{}',
  human_decision TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS human_decisions (
  decision_id TEXT PRIMARY KEY,
  dataset_id TEXT REFERENCES datasets(dataset_id),
  record_id TEXT,
  field_name TEXT NOT NULL,
  decision TEXT NOT NULL,
  rationale TEXT,
  researcher TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS exports (
  export_id TEXT PRIMARY KEY,
  dataset_id TEXT REFERENCES datasets(dataset_id),
  format TEXT NOT NULL,
  path_relative TEXT NOT NULL,
  file_hash TEXT,
  parameters_json TEXT NOT NULL DEFAULT '{}',
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS dictionary_versions (
  dictionary_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  version INTEGER NOT NULL,
  dictionary_hash TEXT NOT NULL,
  terms_json TEXT NOT NULL DEFAULT '[]',
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS dictionary_terms (
  dictionary_id TEXT NOT NULL REFERENCES dictionary_versions(dictionary_id) ON DELETE CASCADE,
  term_order INTEGER NOT NULL,
  category TEXT NOT NULL,
  term TEXT NOT NULL,
  observation TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (dictionary_id, term_order)
);
CREATE INDEX IF NOT EXISTS idx_datasets_created ON datasets(created_at);
CREATE INDEX IF NOT EXISTS idx_records_dataset_order ON dataset_records(dataset_id, row_order);
CREATE INDEX IF NOT EXISTS idx_records_comment ON dataset_records(comment_id);
CREATE INDEX IF NOT EXISTS idx_lineage_child ON dataset_lineage(child_dataset_id);
CREATE INDEX IF NOT EXISTS idx_events_created ON methodological_events(created_at);
CREATE INDEX IF NOT EXISTS idx_dictionary_terms_term ON dictionary_terms(term);
)SQL";

}  // namespace

// SCHEMA_SQL is local to this translation unit; this function is how other code of the store
// reaches the same text.
const char* store_interno::sql_do_schema() { return SCHEMA_SQL; }

namespace {

struct ColunasExigidas {
  const char* tabela;
  std::vector<std::string> colunas;
};

// In the order the check goes through them; columns already alphabetical.
const std::vector<ColunasExigidas>& colunas_exigidas() {
  // These columns are demanded before the migration runs, so a version-1 project must already have
  // them. That is why mapping_json, content_hash and app_version are absent here and sit in
  // COLUNAS_V2, which is checked afterwards. Listing a newly introduced column here would refuse
  // older projects before they could be migrated.
  static const std::vector<ColunasExigidas> t = {
      {"project_meta", {"key", "value"}},
      {"schema_migrations", {"applied_at", "checksum", "version"}},
      {"sources", {"format", "imported_at", "kind", "metadata_json", "name", "path", "source_hash", "source_id"}},
      {"datasets",
       {"created_at", "dataset_id", "name", "origin", "parameters_json", "record_count", "schema_json", "source_id",
        "stage", "version"}},
      {"dataset_lineage", {"child_dataset_id", "created_at", "parameters_json", "parent_dataset_id", "relation"}},
      {"dataset_records", {"dataset_id", "payload_json", "record_id", "row_order", "source_record_id"}},
      {"processing_runs",
       {"created_at", "input_dataset_id", "operation", "output_dataset_id", "parameters_json", "run_id", "status"}},
      {"methodological_events", {"created_at", "dataset_id", "details_json", "event", "event_id"}},
      {"ai_analyses", {"analysis_id", "created_at", "dataset_id", "model", "provider", "record_id", "result_json"}},
      {"human_decisions",
       {"created_at", "dataset_id", "decision", "decision_id", "field_name", "record_id", "researcher"}},
      {"exports", {"created_at", "dataset_id", "export_id", "file_hash", "format", "parameters_json", "path_relative"}},
      {"dictionary_versions", {"created_at", "dictionary_hash", "dictionary_id", "name", "terms_json", "version"}},
      {"dictionary_terms", {"category", "dictionary_id", "observation", "term", "term_order"}},
  };
  return t;
}

// One column to add in a migration; definicao is pasted as it stands after the column name in
// ALTER TABLE, so it must be valid SQL.
struct ColunaNova {
  const char* tabela;
  const char* coluna;
  const char* definicao;
};

// SQLite adds a NOT NULL column to an existing table only with a non-NULL default. For
// content_hash and app_version the empty default also marks the rows that _migrar_schema still has
// to fill.
constexpr ColunaNova COLUNAS_V2[] = {
    {"sources", "mapping_json", "TEXT NOT NULL DEFAULT '[]'"},
    {"datasets", "content_hash", "TEXT NOT NULL DEFAULT ''"},
    {"processing_runs", "app_version", "TEXT NOT NULL DEFAULT ''"},
};

// Returns every table in the file, whether or not the schema knows it, so the integrity checks
// that loop over this set also cover extra tables. The set keeps the names sorted.
std::set<std::string> tabelas(const Database& db) {
  std::set<std::string> nomes;
  Statement s = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
  while (s.step()) nomes.insert(s.column_text(0));
  return nomes;
}

std::set<std::string> colunas(const Database& db, std::string_view tabela) {
  std::set<std::string> nomes;
  Statement s = db.prepare("SELECT name FROM pragma_table_info(?)");
  s.bind(1, tabela);
  while (s.step()) nomes.insert(s.column_text(0));
  return nomes;
}

// Joins with a comma and a space: {"name", "path"} becomes "name, path", and an empty list an
// empty text.
std::string juntar(const std::vector<std::string>& itens) {
  std::string out;
  for (const auto& i : itens) out += (out.empty() ? "" : ", ") + i;
  return out;
}

// Collects every missing column before throwing, so one message names them all. Extra columns are
// accepted.
void exigir_colunas(const Database& db, const char* tabela, const std::vector<std::string>& exigidas) {
  std::set<std::string> presentes = colunas(db, tabela);
  std::vector<std::string> ausentes;
  for (const auto& c : exigidas)
    if (!presentes.count(c)) ausentes.push_back(c);
  std::sort(ausentes.begin(), ausentes.end());
  if (!ausentes.empty())
    throw ValueError(std::string("O projeto está incompleto; colunas ausentes em ") + tabela + ": " + juntar(ausentes) +
                     ".");
}

}  // namespace

// Creates the tables and the first metadata in one transaction. The commit comes last, so the
// tables, the metadata and the migration row become permanent together.
void ProjectStore::_inicializar_schema(const Object& metadata) {
  TransacaoProjeto t = transaction();
  db_.exec(SCHEMA_SQL);
  for (const char* chave : {"project_id", "name", "description", "researcher", "created_at", "app_version"})
    _definir_meta(chave, Value(_texto(metadata.get(chave))));
  // Written from the same constant that _garantir_schema_compativel compares with, so a project
  // just created is not sent to migration when opened.
  _definir_meta("schema_version", std::to_string(SCHEMA_VERSION));
  _definir_meta("active_dataset_id", "");
  _definir_meta("current_stage", "");
  _definir_meta("last_screen", "Visão geral");
  _definir_meta("filters", "{}");
  // version is the primary key, so OR IGNORE keeps a row already recorded for this version, with
  // its first applied_at.
  Statement s = db_.prepare("INSERT OR IGNORE INTO schema_migrations(version, applied_at, checksum) VALUES (?, ?, ?)");
  s.bind(1, SCHEMA_VERSION).bind(2, agora_iso()).bind(3, "schema-v2").run();
  t.commit();
}

// The order matters: the identity table comes first, then the tables, then their columns, because
// reading the version needs project_meta and the migration updates tables it takes for granted.
// Only then is the version compared and, when older, migrated.
void ProjectStore::_garantir_schema_compativel() {
  std::set<std::string> existentes = tabelas(db_);
  if (!existentes.count("project_meta"))
    throw ValueError("A base SQLite não possui a identificação de um projeto Corvela Lab.");
  std::vector<std::string> ausentes;
  for (const auto& t : colunas_exigidas())
    if (!existentes.count(t.tabela)) ausentes.push_back(t.tabela);
  std::sort(ausentes.begin(), ausentes.end());
  if (!ausentes.empty()) throw ValueError("O projeto está incompleto; tabelas ausentes: " + juntar(ausentes) + ".");
  for (const auto& t : colunas_exigidas()) exigir_colunas(db_, t.tabela, t.colunas);

  std::string texto = _meta("schema_version");
  int64_t versao = 0;
  try {
    // An empty, non-numeric or out-of-range text counts as version 0. That is below
    // SCHEMA_VERSION, so it goes on to _migrar_schema, which refuses any version but 1.
    versao = texto.empty() ? 0 : std::stoll(texto);
  } catch (const std::exception&) {
    versao = 0;
  }
  // A project from a newer schema is refused here, before the migration code could write to it.
  if (versao > SCHEMA_VERSION)
    throw ValueError("Este projeto usa schema_version " + std::to_string(versao) + ", mas esta versão suporta até " +
                     std::to_string(SCHEMA_VERSION) + ".");
  if (versao < SCHEMA_VERSION) _migrar_schema(versao);
  // Runs whether or not a migration took place, so a project that declares the current version but
  // lacks one of these columns is refused too.
  for (const auto& nova : COLUNAS_V2) exigir_colunas(db_, nova.tabela, {nova.coluna});
}

// Works in three steps: a safety copy of the database, all the changes in one transaction, then
// project.json. If the copy fails, the exception leaves before the project's tables are touched.
void ProjectStore::_migrar_schema(int64_t versao) {
  if (versao != 1)
    throw ValueError("Não há migração segura definida para schema_version " + std::to_string(versao) + ".");
  // Under a temporary name until complete: a copy cut short never passes for the safety copy.
  SaidaAtomica copia(root_ / "backups" /
                     ("pre_migracao_v" + std::to_string(versao) + "_" + carimbo_arquivo() + ".sqlite"));
  // Copied and confirmed before the transaction opens, so the file in backups holds the database
  // as it was in the old version.
  db_.backup_to(copia.temporario());
  copia.confirmar();

  TransacaoProjeto t = transaction();
  // A column already present is skipped, since ALTER TABLE fails on a duplicate name. A project
  // that has content_hash but not the other two gets just those two.
  for (const auto& nova : COLUNAS_V2)
    if (!colunas(db_, nova.tabela).count(nova.coluna))
      db_.exec(std::string("ALTER TABLE ") + nova.tabela + " ADD COLUMN " + nova.coluna + " " + nova.definicao);
  {
    // Moves the hash that older datasets kept inside their parameters into its own column:
    // {"_content_hash": "abc"} gives content_hash "abc". A dataset without that key, or whose
    // parameters raise a ValueError, keeps the empty hash and the loop goes on; any other
    // exception ends the migration before the commit.
    Statement ler = db_.prepare("SELECT dataset_id, parameters_json FROM datasets WHERE content_hash = ''");
    Statement gravar = db_.prepare("UPDATE datasets SET content_hash = ? WHERE dataset_id = ?");
    while (ler.step()) {
      try {
        Object parametros = objeto_armazenado(ler.column_view(1));
        const Value& hash = parametros.get("_content_hash");
        if (!hash.truthy()) continue;
        // The view of column 0 is only good until ler steps again, so the update has to run within
        // this turn of the loop.
        gravar.bind(1, _texto(hash)).bind(2, ler.column_view(0)).run();
        // SQLite refuses new bindings on a statement that has run and not been reset, so the next
        // dataset depends on this.
        gravar.reset();
      } catch (const ValueError&) {
      }
    }
  }
  // Runs recorded without a version receive that of the program doing the migration, so for them
  // app_version does not tell which program ran the operation.
  Statement runs = db_.prepare("UPDATE processing_runs SET app_version = ? WHERE app_version = ''");
  runs.bind(1, APP_VERSION).run();
  _definir_meta("schema_version", std::to_string(SCHEMA_VERSION));
  std::string agora = agora_iso();
  Statement mig =
      db_.prepare("INSERT OR REPLACE INTO schema_migrations(version, applied_at, checksum) VALUES (?, ?, ?)");
  mig.bind(1, SCHEMA_VERSION).bind(2, agora).bind(3, "schema-v2").run();
  // The copy is recorded by its path relative to the project, as in
  // backups/pre_migracao_v1_….sqlite, which still holds after the project folder is moved.
  Object detalhes{{"de", versao},
                  {"para", SCHEMA_VERSION},
                  {"backup", (fs::path("backups") / copia.destino().filename()).string()}};
  Statement ev = db_.prepare(
      "INSERT INTO methodological_events(event_id, event, dataset_id, details_json, created_at) VALUES (?, ?, NULL, ?, "
      "?)");
  ev.bind(1, uuid4()).bind(2, "migração de schema").bind(3, json_armazenado(detalhes)).bind(4, agora).run();
  t.commit();
  // Left until after the commit, so project.json does not announce a version the database has not
  // yet taken.
  _atualizar_metadata_schema();
}

// Changes only schema_version in project.json and writes the rest back as read. A project without
// the file is left without it; symlink_status looks at the entry itself, so a link with a missing
// target does not count as absent.
void ProjectStore::_atualizar_metadata_schema() {
  std::error_code ec;
  if (fs::symlink_status(root_ / "project.json", ec).type() == fs::file_type::not_found) return;
  Object dados = ler_identidade(root_);
  dados.set("schema_version", SCHEMA_VERSION);
  escrever_json_legivel(root_ / "project.json", dados);
}

namespace {

constexpr const char* MSG_REFERENCIAS =
    "A base possui referências estrangeiras inválidas e não pode ser aberta sem auditoria.";

// Tables that grow with the corpus. Opening leaves their pages to the reads
// that use them (a dataset's pages are all read when its hash is validated)
// and to the full check; everything else is checked on every open.
bool tabela_do_corpus(std::string_view tabela) {
  return tabela == "dataset_records" || tabela == "human_decisions" || tabela == "ai_analyses";
}

std::string identificador_sql(std::string_view nome) {
  std::string out = "\"";
  for (char c : nome) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// quick_check and integrity_check answer with the single row "ok" when they find nothing, and
// otherwise with descriptions of problems, so the first row decides. A result that is not text
// becomes an empty string and is refused as well.
void exigir_ok(const Database& db, const std::string& pragma) {
  Value resultado = db.scalar(pragma);
  std::string primeiro = resultado.is_text() ? resultado.as_text() : std::string();
  if (primeiro != "ok") throw ValueError("A integridade SQLite não foi confirmada: " + primeiro);
}

// Every dataset that records point to exists: one index seek per distinct
// dataset instead of one lookup per record.
constexpr const char* DATASETS_DOS_REGISTROS = R"SQL(
WITH RECURSIVE ids(id) AS (
  SELECT (SELECT min(dataset_id) FROM dataset_records)
  UNION ALL
  SELECT (SELECT min(dataset_id) FROM dataset_records WHERE dataset_id > ids.id) FROM ids WHERE ids.id IS NOT NULL
)
SELECT 1 FROM ids WHERE id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM datasets WHERE dataset_id = ids.id) LIMIT 1
)SQL";

}  // namespace

// The lighter check, which skips the three corpus tables. The links of human_decisions and
// ai_analyses are therefore not looked at here, only in verificar_integridade; those of
// dataset_records are covered by the last query.
void ProjectStore::_validar_integridade() {
  for (const std::string& tabela : tabelas(db_)) {
    if (tabela_do_corpus(tabela)) continue;
    exigir_ok(db_, "PRAGMA quick_check(" + identificador_sql(tabela) + ")");
    // foreign_key_check gives one row per broken reference, so a single step that finds a row is
    // enough to refuse the project.
    if (db_.prepare("PRAGMA foreign_key_check(" + identificador_sql(tabela) + ")").step())
      throw ValueError(MSG_REFERENCIAS);
  }
  // The query hops from one distinct dataset_id to the next larger one. With records of A and C it
  // visits A, C and then NULL, which ends it, and it returns a row only if one of them is missing
  // from datasets. With no records it starts at NULL and returns nothing, so the check passes.
  if (db_.prepare(DATASETS_DOS_REGISTROS).step()) throw ValueError(MSG_REFERENCIAS);
}

// The caller owns the returned connection. Both kinds pass through endurecer_conexao before anyone
// can query them, and a read-only store gets an immutable one.
Database ProjectStore::outra_conexao() const {
  Database db = somente_leitura_ ? Database::imutavel(database_path_) : Database(database_path_, 30000, false);
  endurecer_conexao(db);
  return db;
}

void ProjectStore::verificar_integridade() const {
  // A connection of its own, with SQLite's small default page cache: reading
  // the whole file once gains nothing from the large one kept for bulk writes.
  Database db = outra_conexao();
  // Every page and every b-tree of the file. Each index entry is checked
  // against its row outside the corpus tables only: there that costs several
  // times the rest, and every dataset's records are read through their order
  // index by verificar_dataset.
  exigir_ok(db, "PRAGMA quick_check");
  for (const std::string& tabela : tabelas(db)) {
    if (!tabela_do_corpus(tabela)) exigir_ok(db, "PRAGMA integrity_check(" + identificador_sql(tabela) + ")");
    // Only dataset_records is left out, because the query after the loop checks its links per
    // distinct dataset. human_decisions and ai_analyses skip the integrity_check above but do have
    // their references checked here.
    if (tabela != "dataset_records" && db.prepare("PRAGMA foreign_key_check(" + identificador_sql(tabela) + ")").step())
      throw ValueError(MSG_REFERENCIAS);
  }
  if (db.prepare(DATASETS_DOS_REGISTROS).step()) throw ValueError(MSG_REFERENCIAS);
}

}  // namespace corvela
