#include "services/project_store/gravador_registros.h"

#include <algorithm>
#include <future>
#include <vector>

#include "common/json_text.h"
#include "services/project_store/impressao_identificadores.h"

namespace corvela::store_interno {

namespace {

// The page cache a dataset's write gets, in KiB: 16 MiB for the pages the
// write appends and walks through, and 40 MiB per million records in the
// project, the `previstos` to come included, for the comment index they fill
// (about 39 MiB per million on 64 KB pages), up to 256 MiB. With less, index
// pages are written to the log more than once; with more, the cache only adds
// to the peak.
int64_t cache_da_gravacao_kib(const Database& db, size_t previstos) {
  // total() cannot overflow, and a stored count that is no count (a crafted
  // project) adds nothing: reading it is refused where its dataset is read.
  const double guardados =
      db.scalar("SELECT total(record_count) FROM datasets WHERE typeof(record_count) = 'integer' AND record_count > 0")
          .as_real() +
      static_cast<double>(previstos);
  return static_cast<int64_t>(std::min(16384 + guardados * 40960 / 1000000, 262144.0));
}

}  // namespace

// The comment index spans every version, and a new version's records land
// all over it: with the everyday cache its pages were written to the log
// again and again (11 GB of writes for the third version of a million
// comments; 4.4 GB with 128 MiB). SQLite takes the room only as pages are
// used, and gives it back when the write ends. Moving cells within pages is
// all a bulk insert ever frees; overwriting the space they leave protects
// nothing, as the cells live on elsewhere.
GravadorRegistros::GravadorRegistros(Database& db, std::string dataset_id, std::string_view origin,
                                     std::string project_id, size_t previstos)
    : db_(db), dataset_id_(std::move(dataset_id)),
      metadata_json_(json_armazenado(Object{{"source", std::string(origin)}})), projeto_(std::move(project_id)),
      sem_gatilhos_(db), cache_(db, "cache_size", -cache_da_gravacao_kib(db, previstos)),
      sem_apagamento_seguro_(db, "secure_delete", 0), inserir_(db.prepare(INSERIR_REGISTRO)) {}

void GravadorRegistros::gravar(const RecordTable& tabela, size_t total, const Acompanhamento& acompanhamento,
                               bool ids_conferidos) {
  constexpr size_t LOTE = LINHAS_POR_LOTE;
  const size_t linhas = tabela.rows();
  const size_t antes = soma_.linhas;
  PreparoRegistros preparo(tabela, projeto_, soma_, ids_conferidos);
  std::vector<LinhaRegistro> atual, seguinte;
  preparo.preparar(0, std::min(LOTE, linhas), atual);
  for (size_t inicio = 0; inicio < linhas; inicio += LOTE) {
    size_t proximo = inicio + LOTE;
    std::future<void> preparando;
    if (proximo < linhas)
      preparando = std::async(std::launch::async,
                              [&] { preparo.preparar(proximo, std::min(proximo + LOTE, linhas), seguinte); });
    for (const LinhaRegistro& r : atual) inserir_registro(inserir_, dataset_id_, metadata_json_, r);
    if (preparando.valid()) preparando.get();
    std::swap(atual, seguinte);
    acompanhamento.avancar(antes + std::min(proximo, linhas), total);
  }
}

std::string GravadorRegistros::concluir() {
  gravar_impressao_identificadores(db_, dataset_id_, soma_.impressao.hex_digest());
  return soma_.hash.hex_digest();
}

}  // namespace corvela::store_interno
