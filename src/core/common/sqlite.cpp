/*
 * Wraps SQLite connections, prepared statements and transactions in objects that release them, and
 * turns result codes into exceptions with Portuguese messages. A statement is bound, stepped, and
 * read while step returns true; reset makes it ready for another round. Statements hold a bare
 * pointer to the connection, and a transaction holds a reference to its Database, which must
 * therefore outlive it. Copying a whole database goes through SQLite's backup interface, with
 * optional progress and cancellation.
 */
#include "common/sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "common/celula.h"
#include "common/mensagem_de_falha.h"

namespace corvela {

namespace {

[[noreturn]] void falhar(sqlite3* db, int rc) {
  // The connection's message describes its latest failed call, so it is read before any other call
  // on it. Without a connection only the general text of the code is available.
  std::string detalhe = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw SqliteError(mensagem_do_banco(rc, detalhe), rc);
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The length is passed, so the view needs no terminating zero. Only the first statement in the
  // text is compiled.
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) falhar(db, rc);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The source is left with a null statement, which its destructor may finalize without effect.
Statement::Statement(Statement&& o) noexcept : db_(o.db_), stmt_(std::exchange(o.stmt_, nullptr)) {}

// Parameters are numbered from 1, while the result columns read below are numbered from 0.
Statement& Statement::bind(int i, std::nullptr_t) {
  sqlite3_bind_null(stmt_, i);
  return *this;
}
Statement& Statement::bind(int i, int64_t v) {
  sqlite3_bind_int64(stmt_, i, v);
  return *this;
}
Statement& Statement::bind(int i, double v) {
  sqlite3_bind_double(stmt_, i, v);
  return *this;
}
Statement& Statement::bind(int i, std::string_view v) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may point to a
  // temporary. A view whose data pointer is null binds NULL, not an empty text.
  sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}
Statement& Statement::bind_sem_copia(int i, std::string_view v) {
  // SQLITE_STATIC keeps only the pointer: the bytes must stay alive and unchanged until the
  // parameter is bound again or cleared, or the statement is finalized.
  sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  return *this;
}
// The kind is not fully kept by the database: a true is stored as 1 and read back by column_value
// as an integer, and kinds without a case of their own are stored as text.
Statement& Statement::bind(int i, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return bind(i, nullptr);
    case Value::Kind::Bool:
      return bind(i, static_cast<int64_t>(v.as_bool()));
    case Value::Kind::Int:
      return bind(i, v.as_int());
    case Value::Kind::Real:
      return bind(i, v.as_real());
    case Value::Kind::Text:
      return bind(i, std::string_view(v.as_text()));
    default:
      return bind(i, std::string_view(_texto(v)));
  }
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  falhar(db_, rc);
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  // Resetting keeps the bound values, so they are cleared separately; a parameter not bound again
  // is then NULL. The result is ignored because it only repeats a failure that step has already
  // thrown.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::column_count() const { return sqlite3_column_count(stmt_); }
std::string Statement::column_name(int i) const { return sqlite3_column_name(stmt_, i); }
bool Statement::is_null(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
int64_t Statement::column_int(int i) const { return sqlite3_column_int64(stmt_, i); }
double Statement::column_double(int i) const { return sqlite3_column_double(stmt_, i); }

// The view points into SQLite's memory and ends with the next step, reset or finalization;
// column_text makes a copy that lasts. A NULL column gives an empty view, so is_null is needed to
// tell it from empty text.
std::string_view Statement::column_view(int i) const {
  const unsigned char* t = sqlite3_column_text(stmt_, i);
  if (!t) return {};
  // The size is asked for after the text, since fetching the text may convert the value and change
  // its length.
  return std::string_view(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
}

std::string Statement::column_text(int i) const { return std::string(column_view(i)); }

Value Statement::column_value(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
      return Value();
    case SQLITE_INTEGER:
      return Value(column_int(i));
    case SQLITE_FLOAT:
      return Value(column_double(i));
    default:
      return Value(column_text(i));
  }
}

namespace {

// SQLite counts every allocation under a global lock unless told not to
// before its first connection; nothing here reads those counts.
void configurar_sqlite() {
  // SQLite accepts this setting only before it is initialized, so both ways of opening call this
  // function first. The static local makes it run once, even when threads arrive together.
  static const int configurado = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)configurado;
}

}  // namespace

Database::Database(const std::filesystem::path& caminho, int busy_ms, bool criar) {
  configurar_sqlite();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (criar ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(caminho.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle. Its message is copied before closing, and it is
    // closed here because the destructor does not run when a constructor throws.
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(mensagem_do_banco(rc, msg), rc);
  }
  sqlite3_busy_timeout(db_, busy_ms);
  sqlite3_extended_result_codes(db_, 0);
}

namespace {

// The file as a URI that SQLite reads without locks: every byte of the path
// but letters, digits and "/-._~" escaped.
std::string uri_imutavel(const std::filesystem::path& caminho) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  // Unsigned, so that bytes above 127 give valid digit indices: "á" in UTF-8 becomes %C3%A1. A "?"
  // in the path becomes %3F and cannot start the query part.
  for (unsigned char c : caminho.string()) {
    bool simples = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   (c != 0 && std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos);
    if (simples) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

// With immutable=1 SQLite neither locks the file nor looks for changes, so nothing may write to it
// while this connection is open.
Database Database::imutavel(const std::filesystem::path& caminho) {
  configurar_sqlite();
  Database d;
  int rc = sqlite3_open_v2(uri_imutavel(caminho).c_str(), &d.db_,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = d.db_ ? sqlite3_errmsg(d.db_) : sqlite3_errstr(rc);
    d.close();
    throw SqliteError(mensagem_do_banco(rc, msg), rc);
  }
  sqlite3_extended_result_codes(d.db_, 0);
  return d;
}

Database::~Database() { close(); }

Database::Database(Database&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}

Database& Database::operator=(Database&& o) noexcept {
  if (this != &o) {
    close();
    db_ = std::exchange(o.db_, nullptr);
  }
  return *this;
}

void Database::close() {
  if (db_) {
    // The v2 form accepts statements that are still open: the connection is then released when the
    // last of them is finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

// The text may hold several statements. They run in order up to the first failure, and outside a
// transaction the earlier ones keep their effect.
void Database::exec(std::string_view sql) {
  std::string s(sql);
  char* erro = nullptr;
  int rc = sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &erro);
  if (rc != SQLITE_OK) {
    std::string msg = erro ? erro : sqlite3_errstr(rc);
    sqlite3_free(erro);
    throw SqliteError(mensagem_do_banco(rc, msg), rc);
  }
}

Value Database::scalar(std::string_view sql) const {
  Statement s = prepare(sql);
  // No row and a NULL in the first column both give a null Value.
  if (!s.step()) return Value();
  return s.column_value(0);
}

int64_t Database::changes() const { return sqlite3_changes64(db_); }
int64_t Database::total_changes() const { return sqlite3_total_changes64(db_); }
int64_t Database::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
bool Database::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

// The number changes when another connection commits a change, not on this connection's own
// commits, so only readings from the same connection can be compared.
int64_t Database::data_version() const {
  Value v = scalar("PRAGMA data_version");
  return v.is_int() ? v.as_int() : 0;
}

void Database::backup_to(const std::filesystem::path& destino, const Acompanhamento& acompanhamento) const {
  sqlite3* alvo = nullptr;
  int rc = sqlite3_open_v2(destino.c_str(), &alvo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = alvo ? sqlite3_errmsg(alvo) : sqlite3_errstr(rc);
    sqlite3_close(alvo);
    throw SqliteError(mensagem_do_banco(rc, msg), rc);
  }
  sqlite3_exec(alvo, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  sqlite3_backup* b = sqlite3_backup_init(alvo, "main", db_, "main");
  if (!b) {
    std::string msg = sqlite3_errmsg(alvo);
    sqlite3_close(alvo);
    throw SqliteError(mensagem_do_banco(SQLITE_ERROR, msg), SQLITE_ERROR);
  }
  // A step of 64 MiB costs the copy nothing measurable and answers a stop within a fraction of a second.
  const auto pagina = static_cast<size_t>(std::max<int64_t>(1, scalar("PRAGMA page_size").as_int()));
  // With pages of 4096 bytes a step copies 67108864 / 4096 = 16384 pages. Without a listener, -1
  // copies everything in one step.
  const int paginas_por_passo =
      acompanhamento.ativo() ? static_cast<int>(std::max<size_t>(1, (size_t{64} << 20) / pagina)) : -1;
  bool parar = false;
  do {
    rc = sqlite3_backup_step(b, paginas_por_passo);
    if ((rc == SQLITE_OK || rc == SQLITE_DONE) && acompanhamento.ativo()) {
      // SQLite refreshes both page counts only during a step, so they are read after it.
      const auto total = static_cast<size_t>(sqlite3_backup_pagecount(b));
      const auto feitas = total - static_cast<size_t>(sqlite3_backup_remaining(b));
      if (acompanhamento.progresso) acompanhamento.progresso(feitas * pagina, total * pagina, acompanhamento.passo);
      parar = acompanhamento.cancelado();
    }
  } while (rc == SQLITE_OK && !parar);
  sqlite3_backup_finish(b);
  // Finishing the backup leaves its error on the target connection, so the message is copied
  // between finishing and closing.
  std::string msg = sqlite3_errmsg(alvo);
  sqlite3_close(alvo);
  // A stop takes precedence, even when seen after the last page. The destination file is not
  // deleted here.
  if (parar) throw OperacaoCancelada();
  if (rc != SQLITE_DONE) throw SqliteError(mensagem_do_banco(rc, msg), rc);
}

// The immediate form takes the write lock at once, so a competing writer is met here and not at
// the first change.
Transaction::Transaction(Database& db, bool imediata) : db_(db) { db_.exec(imediata ? "BEGIN IMMEDIATE" : "BEGIN"); }

Transaction::~Transaction() {
  if (ativa_) {
    // The rollback can fail, for instance when SQLite has already rolled back by itself, and an
    // exception leaving a destructor would end the program.
    try {
      db_.exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void Transaction::commit() {
  db_.exec("COMMIT");
  // Cleared only after COMMIT succeeds; if it throws, the destructor still rolls back.
  ativa_ = false;
}

}  // namespace corvela
