// The full check of a stored dataset: besides the payloads that the content
// hash covers, every stored column that a page, a count or a search reads, and
// the record identifiers. The records are read once, in row order, and never
// held whole, so checking a large project takes little memory.
#include <sqlite3.h>

#include "common/errors.h"
#include "common/hashing.h"
#include "services/project_store/conferencia_em_lotes.h"
#include "services/project_store/impressao_identificadores.h"
#include "services/project_store/pragma_temporario.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

using namespace store_interno;

namespace {

constexpr const char* SEM_AUDITORIA = "; a versão não pode ser usada sem auditoria.";

std::string msg_coluna_divergente(const std::string& id, const Divergencia& d) {
  return "A coluna " + d.coluna + " do registro " + d.record_id + " do dataset " + id +
         " não confere com o conteúdo registrado" + SEM_AUDITORIA;
}

// A record keeps the record_id its payload gives unless an earlier record
// already had that id.
bool usado_antes(const Database& db, const std::string& dataset_id, const IdRepetido& id) {
  Statement s = db.prepare("SELECT 1 FROM dataset_records WHERE dataset_id = ? AND record_id = ? AND row_order < ?");
  s.bind(1, dataset_id).bind(2, id.dado).bind(3, id.linha);
  return s.step();
}

// Holds the connection's own mutex while the rows are read: SQLite takes it
// for every step and every column, and on the thread that already holds it
// that costs nothing. Every use of the connection is under the store's lock.
class MutexDaConexao {
 public:
  explicit MutexDaConexao(const Database& db) : mutex_(sqlite3_db_mutex(db.handle())) { sqlite3_mutex_enter(mutex_); }
  ~MutexDaConexao() { sqlite3_mutex_leave(mutex_); }
  MutexDaConexao(const MutexDaConexao&) = delete;
  MutexDaConexao& operator=(const MutexDaConexao&) = delete;

 private:
  sqlite3_mutex* mutex_;
};

// One pass over the records, taking the content hash and the identifiers'
// fingerprint on the way.
ConferenciaEmLotes::Resultado conferir_registros(Database& db, const std::string& id, Sha256& hash,
                                                 ImpressaoIdentificadores& ids) {
  // Reading a dataset once gains nothing from the large page cache kept for
  // bulk writes, and filling it costs more than the reads it saves.
  PragmaTemporario cache(db, "cache_size", -2000);
  ConferenciaEmLotes conferencia([&](const IdRepetido& r) { return usado_antes(db, id, r); });
  MutexDaConexao mutex(db);
  Statement s = db.prepare(LER_REGISTROS_CONFERIDOS);
  s.bind(1, id);
  while (s.step()) {
    hash.update(s.column_view(RegistroArmazenado::PAYLOAD));
    ids.adicionar(s.column_view(RegistroArmazenado::RECORD_ID), s.column_view(RegistroArmazenado::SOURCE_RECORD_ID));
    conferencia.adicionar(s);
  }
  return conferencia.concluir();
}

// False when the dataset was stored before its identifiers had a fingerprint.
bool conferir_identificadores(const Database& db, const std::string& id, const std::string& impressao) {
  Statement s = db.prepare("SELECT value FROM project_meta WHERE key = ?");
  s.bind(1, chave_impressao_identificadores(id));
  if (!s.step()) return false;
  if (s.column_view(0) != impressao)
    throw ValueError("Os identificadores (record_id e source_record_id) dos registros do dataset " + id +
                     " não conferem com os registrados" + SEM_AUDITORIA);
  return true;
}

}  // namespace

bool ProjectStore::verificar_dataset(std::string_view dataset_id) {
  auto trava = travar();
  std::string id(dataset_id);
  std::optional<std::string> esperado = hash_esperado(id);
  Sha256 hash;
  ImpressaoIdentificadores ids;
  ConferenciaEmLotes::Resultado r = conferir_registros(db_, id, hash, ids);
  // In the order a whole load refuses a dataset.
  confirmar_hash(id, esperado, hash.hex_digest());
  if (r.corrompido) throw ValueError(msg_registro_corrompido(id));
  contrato_dataset(id);  // a type contract that cannot be read fails every load
  if (r.linhas != contar_registros(id))
    throw ValueError("O número de registros do dataset " + id + " não confere com o registrado" + SEM_AUDITORIA);
  if (r.divergencia) throw ValueError(msg_coluna_divergente(id, *r.divergencia));
  return conferir_identificadores(db_, id, ids.hex_digest());
}

}  // namespace corvela
