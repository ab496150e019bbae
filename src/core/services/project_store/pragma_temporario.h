#pragma once
// A setting of the connection changed while one of these lives, and given
// back after (a whole-table read with a small page cache, a write that must
// not wait for another program's lock).
#include <cstdint>
#include <string>

#include "common/sqlite.h"

namespace corvela::store_interno {

class PragmaTemporario {
 public:
  PragmaTemporario(Database& db, std::string nome, int64_t valor)
      : db_(db), nome_(std::move(nome)), anterior_(db.scalar("PRAGMA " + nome_).as_int()) {
    db_.exec("PRAGMA " + nome_ + " = " + std::to_string(valor));
  }
  ~PragmaTemporario() {
    try {
      db_.exec("PRAGMA " + nome_ + " = " + std::to_string(anterior_));
    } catch (const SqliteError&) {
    }
  }
  PragmaTemporario(const PragmaTemporario&) = delete;
  PragmaTemporario& operator=(const PragmaTemporario&) = delete;

 private:
  Database& db_;
  std::string nome_;
  int64_t anterior_;
};

}  // namespace corvela::store_interno
