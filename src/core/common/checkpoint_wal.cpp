#include "common/checkpoint_wal.h"

#include <sqlite3.h>

#include <algorithm>

#include "common/descarga_antecipada.h"

namespace corvela {

namespace {

// SQLite copies the log back after a thousand pages: 16 MB on the 16 KB pages
// of older projects. Counted in bytes, larger pages do not let the log grow
// longer between copies.
constexpr int64_t BYTES_PARA_COPIAR = 1000 * 16384;

}  // namespace

void CheckpointEmSegundoPlano::assumir(Database& db, const std::filesystem::path& arquivo) {
  aguardar();
  arquivo_ = arquivo;
  paginas_para_copiar_ =
      static_cast<int>(BYTES_PARA_COPIAR / std::max<int64_t>(db.scalar("PRAGMA page_size").as_int(), 512));
  sqlite3_wal_hook(db.handle(), &CheckpointEmSegundoPlano::depois_do_commit, this);
}

int CheckpointEmSegundoPlano::depois_do_commit(void* self, sqlite3*, const char*, int paginas_no_log) {
  auto* checkpoint = static_cast<CheckpointEmSegundoPlano*>(self);
  if (paginas_no_log >= checkpoint->paginas_para_copiar_) checkpoint->solicitar();
  return SQLITE_OK;
}

void CheckpointEmSegundoPlano::solicitar() {
  std::lock_guard<std::mutex> t(trava_);
  if (rodando_) {
    pendente_ = true;
    return;
  }
  if (copia_.joinable()) copia_.join();
  rodando_ = true;
  copia_ = std::thread([this] { copiar(); });
}

void CheckpointEmSegundoPlano::copiar() {
  for (;;) {
    // A passive copy never waits for readers or writers; what it cannot copy
    // now is copied by the next one or when the project closes.
    try {
      DescargaAntecipada descarga(arquivo_);
      Database(arquivo_, 0, false).exec("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const SqliteError&) {
    }
    std::lock_guard<std::mutex> t(trava_);
    if (!pendente_) {
      rodando_ = false;
      return;
    }
    pendente_ = false;
  }
}

void CheckpointEmSegundoPlano::aguardar() {
  std::thread copia;
  {
    std::lock_guard<std::mutex> t(trava_);
    pendente_ = false;
    copia = std::move(copia_);
  }
  if (copia.joinable()) copia.join();
}

}  // namespace corvela
