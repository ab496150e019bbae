#pragma once
// Copies a connection's write-ahead log back into the database file on a
// thread of its own. SQLite does this inside the commit that crosses its
// threshold, so committing a dataset of a million records would also wait
// for a gigabyte to be copied; here the commit returns and the copy follows.
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/sqlite.h"

namespace corvela {

class CheckpointEmSegundoPlano {
 public:
  CheckpointEmSegundoPlano() = default;
  CheckpointEmSegundoPlano(const CheckpointEmSegundoPlano&) = delete;
  CheckpointEmSegundoPlano& operator=(const CheckpointEmSegundoPlano&) = delete;
  ~CheckpointEmSegundoPlano() { aguardar(); }

  // Takes over the automatic checkpoints of `db`, open on `arquivo` in WAL mode.
  void assumir(Database& db, const std::filesystem::path& arquivo);
  // Waits for the copy under way, if any; call before closing the connection.
  void aguardar();

 private:
  static int depois_do_commit(void* self, struct sqlite3*, const char*, int paginas_no_log);
  void solicitar();
  void copiar();

  std::filesystem::path arquivo_;
  int paginas_para_copiar_ = 0;
  std::mutex trava_;
  bool rodando_ = false;
  bool pendente_ = false;
  std::thread copia_;
};

}  // namespace corvela
