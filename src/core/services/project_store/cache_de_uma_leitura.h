#pragma once
// Reading a whole table once gains nothing from the large page cache that bulk
// writes use, and filling that cache costs more than the reads it saves: while
// one lives, the connection keeps SQLite's default cache, and gets its own
// size back after.
#include <cstdint>
#include <string>

#include "common/sqlite.h"

namespace corvela::store_interno {

class CacheDeUmaLeitura {
 public:
  explicit CacheDeUmaLeitura(Database& db) : db_(db), anterior_(db.scalar("PRAGMA cache_size").as_int()) {
    db_.exec("PRAGMA cache_size = -2000");
  }
  ~CacheDeUmaLeitura() {
    try {
      db_.exec("PRAGMA cache_size = " + std::to_string(anterior_));
    } catch (const SqliteError&) {
    }
  }
  CacheDeUmaLeitura(const CacheDeUmaLeitura&) = delete;
  CacheDeUmaLeitura& operator=(const CacheDeUmaLeitura&) = delete;

 private:
  Database& db_;
  int64_t anterior_;
};

}  // namespace corvela::store_interno
