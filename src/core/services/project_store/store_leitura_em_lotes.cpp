// Reading a dataset batch by batch: a stage that goes through a million
// records once holds one batch of them, not the whole table.
#include <optional>

#include "common/errors.h"
#include "common/hashing.h"
#include "services/project_store/montagem_em_lotes.h"
#include "services/project_store/pragma_temporario.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

using namespace store_interno;

void ProjectStore::ler_em_lotes(std::string_view dataset_id, const ReceberLote& receber,
                                const std::vector<std::string>* colunas, size_t linhas_por_lote) {
  auto trava = travar();
  const std::string id = dataset_escolhido(dataset_id);
  if (id.empty()) return;
  std::optional<std::string> esperado;
  const bool validar = precisa_validar(id, false, esperado);
  const List contrato = contrato_dataset(id);
  std::optional<PragmaTemporario> cache_pequeno;
  if (!db_.in_transaction()) cache_pequeno.emplace(db_, "cache_size", -2000);
  // One statement for the whole read, in a whole load's order: what the
  // caller writes meanwhile through this connection belongs to other
  // datasets, which this read never sees.
  Statement s = db_.prepare(
      "SELECT record_id, source_record_id, payload_json FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  s.bind(1, id);
  Sha256 hash;
  int64_t lidos = 0;
  for (bool ha_mais = true; ha_mais;) {
    MontadorTabela montador;
    if (colunas) montador.so_colunas(*colunas);
    montador.reservar(linhas_por_lote);
    size_t no_lote = 0;
    {
      MontagemEmLotes montagem(montador);
      while (no_lote < linhas_por_lote && (ha_mais = s.step())) {
        std::string_view payload = s.column_view(2);
        if (validar) hash.update(payload);
        montagem.adicionar(payload, s.column_view(0), s.column_view(1));
        ++no_lote;
      }
      if (!montagem.concluir()) throw ValueError(msg_registro_corrompido(id));
    }
    if (no_lote == 0) break;
    lidos += static_cast<int64_t>(no_lote);
    receber(_restaurar_tipos(std::move(montador).tabela(), contrato));
  }
  if (validar) confirmar_hash(id, esperado, hash.hex_digest());
  conferir_contagem(id, lidos);
}

}  // namespace corvela
