#pragma once
// A small RAII layer over the SQLite C API: one connection in serialized mode,
// prepared statements with bound values only, transactions, online backup.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/acompanhamento.h"
#include "common/errors.h"
#include "common/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace corvela {

// A database error reported by SQLite (not a refusal of ours).
struct SqliteError : Error {
  SqliteError(const std::string& msg, int code) : Error(msg), codigo(code) {}
  int codigo;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& o) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1.
  Statement& bind(int i, std::nullptr_t);
  Statement& bind(int i, int64_t v);
  Statement& bind(int i, int v) { return bind(i, static_cast<int64_t>(v)); }
  Statement& bind(int i, double v);
  Statement& bind(int i, std::string_view v);
  Statement& bind(int i, const char* v) { return bind(i, std::string_view(v)); }
  Statement& bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
  // Binds without a copy: `v` must stay alive and unchanged until the statement
  // has run and been reset (hot insert loops of large records).
  Statement& bind_sem_copia(int i, std::string_view v);
  // Null, integers, reals and text bind as themselves; booleans as 0/1; others as their text.
  Statement& bind(int i, const Value& v);

  // Steps once; true while a row is available.
  bool step();
  // Runs to completion (for statements without rows).
  void run();
  void reset();

  int column_count() const;
  std::string column_name(int i) const;
  bool is_null(int i) const;
  int64_t column_int(int i) const;
  double column_double(int i) const;
  std::string column_text(int i) const;
  std::string_view column_view(int i) const;  // valid until the next step
  Value column_value(int i) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  Database() = default;
  // Opens (creating when missing) in serialized mode; busy time-out in ms.
  explicit Database(const std::filesystem::path& caminho, int busy_ms = 30000, bool criar = true);
  // Opens read-only a file that nothing changes while it is open, without the
  // locks and journal files that a folder one cannot write to cannot hold.
  static Database imutavel(const std::filesystem::path& caminho);
  ~Database();
  Database(Database&& o) noexcept;
  Database& operator=(Database&& o) noexcept;

  bool is_open() const { return db_ != nullptr; }
  void close();
  sqlite3* handle() const { return db_; }

  void exec(std::string_view sql);
  Statement prepare(std::string_view sql) const { return Statement(db_, sql); }
  // The first column of the first row, or null.
  Value scalar(std::string_view sql) const;

  int64_t changes() const;
  int64_t total_changes() const;
  int64_t last_insert_rowid() const;
  // PRAGMA data_version: changes when another connection commits.
  int64_t data_version() const;
  bool in_transaction() const;

  // Copies the whole database into a new file through the online backup. The
  // copy is not synced to disk: its caller does that once, when it keeps it
  // (SaidaAtomica::confirmar), after the kernel has written most of it back.
  // With `acompanhamento`, the copy runs in steps: the bytes copied are
  // reported and the stop checked between them.
  void backup_to(const std::filesystem::path& destino, const Acompanhamento& acompanhamento = {}) const;

 private:
  sqlite3* db_ = nullptr;
};

// BEGIN on construction; ROLLBACK on destruction unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db, bool imediata = true);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool ativa_ = true;
};

}  // namespace corvela
