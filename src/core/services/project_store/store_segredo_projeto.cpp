// The project's key for the authors' pseudonyms. It lives in the database and
// not with the researcher's credentials: it unlocks no service, and a backup
// must carry it so that a restored project pseudonymises the same way.
#include "common/hashing.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

constexpr const char* CHAVE_SEGREDO = "segredo_pseudonimos";
// 256 bits: the key of an HMAC-SHA-256.
constexpr size_t BYTES_SEGREDO = 32;

}  // namespace

std::string ProjectStore::segredo_pseudonimos() {
  std::string segredo = _meta(CHAVE_SEGREDO);
  if (!segredo.empty()) return segredo;
  // A project made before the key existed gets one at its first cleaning.
  _garantir_editavel();
  TransacaoProjeto t = transaction();
  segredo = _meta(CHAVE_SEGREDO);
  if (segredo.empty()) {
    segredo = bytes_aleatorios_hex(BYTES_SEGREDO);
    _definir_meta(CHAVE_SEGREDO, segredo);
  }
  t.commit();
  return segredo;
}

}  // namespace corvela
