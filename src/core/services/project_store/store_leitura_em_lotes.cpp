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

namespace {

// The whole load's columns, in its order of first appearance: the first
// batch's, then those that only records appended later bring, which the
// contract lists in the order they came.
std::vector<std::string> colunas_da_carga(const RecordTable& primeiro, std::vector<std::string> do_contrato) {
  std::vector<std::string> nomes = primeiro.column_names();
  for (std::string& nome : do_contrato)
    if (!primeiro.has_column(nome)) nomes.push_back(std::move(nome));
  return nomes;
}

// A batch in the whole load's columns: records appended to a collection later
// may bring members that the batch's records lack, which a whole load gives
// them as empty cells.
RecordTable nas_colunas(RecordTable lote, const std::vector<std::string>& nomes) {
  if (lote.column_names() == nomes) return lote;
  RecordTable t;
  for (const std::string& nome : nomes) {
    if (!lote.has_column(nome)) {
      t.set_column(nome, std::vector<Value>(lote.rows()), dtype::OBJECT);
      continue;
    }
    Column& c = lote.column(nome);
    t.set_column(nome, std::move(c.cells), std::move(c.dtype));
  }
  for (const std::string& nome : lote.column_names()) {
    if (t.has_column(nome)) continue;
    Column& c = lote.column(nome);
    t.set_column(nome, std::move(c.cells), std::move(c.dtype));
  }
  return t;
}

}  // namespace

void ProjectStore::ler_em_lotes(std::string_view dataset_id, const ReceberLote& receber,
                                const std::vector<std::string>* colunas, size_t linhas_por_lote) {
  auto trava = travar();
  const std::string id = dataset_escolhido(dataset_id);
  if (id.empty()) return;
  std::optional<std::string> esperado;
  const bool validar = precisa_validar(id, false, esperado);
  const List contrato = contrato_dataset(id);
  MontadorTabela modelo;
  if (colunas) modelo.so_colunas(*colunas);
  std::vector<std::string> do_contrato = colunas_dataset(id);
  std::erase_if(do_contrato, [&](const std::string& n) { return !modelo.guarda(n); });
  std::vector<std::string> nomes;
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
    MontadorTabela montador = modelo.vazio_igual();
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
    RecordTable lote = std::move(montador).tabela();
    if (nomes.empty()) nomes = colunas_da_carga(lote, std::move(do_contrato));
    receber(_restaurar_tipos(nas_colunas(std::move(lote), nomes), contrato));
  }
  if (validar) confirmar_hash(id, esperado, hash.hex_digest());
  conferir_contagem(id, lidos);
}

}  // namespace corvela
