// Reading datasets back whole: hash validation with its cache, the stored
// record count checked against the records, rebuilding records, and the type
// contract.
#include <algorithm>
#include <memory>
#include <optional>

#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "services/project_store/montagem_em_lotes.h"
#include "services/project_store/pragma_temporario.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

using namespace store_interno;

namespace {

// Shared by each caller of confirmar_hash, so a digest mismatch reads the same whether it came
// from a validation, a whole load or a batched read.
std::string msg_integridade(std::string_view id) {
  return "A integridade do dataset " + std::string(id) + " foi alterada; a versão não pode ser usada sem auditoria.";
}

std::string msg_contagem(std::string_view id) {
  return "O número de registros do dataset " + std::string(id) +
         " não confere com o registrado; a versão não pode ser usada sem auditoria.";
}

// The contract's column names: each item's `name`, or the item itself.
std::vector<std::string> nomes_do_contrato(const List& contrato) {
  std::vector<std::string> nomes;
  for (const auto& item : contrato) {
    // A name that is not text is written out as JSON instead of being skipped, so the result keeps
    // one entry per contract item, in the contract's order.
    const Value& nome = item.is_object() ? item["name"] : item;
    nomes.push_back(nome.is_text() ? nome.as_text() : json_armazenado(nome));
  }
  return nomes;
}

// The contract as raw text, not parsed, and "" when the dataset has no row.
// carregar_dataset_compartilhado compares this text to notice a changed contract.
std::string texto_do_contrato(const Database& db, const std::string& dataset_id) {
  Statement s = db.prepare("SELECT schema_json FROM datasets WHERE dataset_id = ?");
  s.bind(1, dataset_id);
  return s.step() ? s.column_text(0) : "";
}

// The stored count; none when the value cannot be a count (a crafted project).
std::optional<int64_t> contagem_declarada(const Database& db, const std::string& id) {
  Statement s = db.prepare("SELECT record_count FROM datasets WHERE dataset_id = ?");
  s.bind(1, id);
  if (!s.step()) throw ValueError("Dataset não encontrado.");
  // SQLite can hold another type than the column declares, so the value's own type is checked
  // before it is read as an integer.
  const Value v = s.column_value(0);
  if (!v.is_int() || v.as_int() < 0) return std::nullopt;
  return v.as_int();
}

int64_t registros_no_banco(const Database& db, const std::string& id) {
  Statement s = db.prepare("SELECT COUNT(*) FROM dataset_records WHERE dataset_id = ?");
  s.bind(1, id);
  // COUNT(*) without GROUP BY yields one row even when nothing matches, so an unknown dataset
  // counts as 0.
  s.step();
  return s.column_int(0);
}

}  // namespace

std::string store_interno::msg_registro_corrompido(std::string_view id) {
  return "O dataset " + std::string(id) + " contém um registro corrompido e não pode ser reconstruído.";
}

// An empty id stands for the active dataset. The result is still empty when none is active, which
// callers test before querying.
std::string ProjectStore::dataset_escolhido(std::string_view dataset_id) const {
  return dataset_id.empty() ? active_dataset_id() : std::string(dataset_id);
}

// Two counters together cover both sources of change: total_changes moves with rows written
// through this connection, data_version with commits made by another one.
ProjectStore::Marcador ProjectStore::marcador_mudancas() const { return {db_.total_changes(), db_.data_version()}; }

// A validation holds only while both counters are as they were when it was noted. A write to an
// unrelated table also makes this miss, and callers then turn to hash_lembrado before hashing
// again.
bool ProjectStore::hash_em_cache(const std::string& dataset_id) const {
  auto it = hashes_validados_.find(dataset_id);
  return it != hashes_validados_.end() && it->second == marcador_mudancas();
}

// The content_hash column wins; when it is empty, the `_content_hash` member of parameters_json is
// used. With neither, the result is none and confirmar_hash has nothing to compare. The parameters
// are parsed first, so corrupted ones stop the call even when the column holds a hash.
std::optional<std::string> ProjectStore::hash_esperado(std::string_view dataset_id) const {
  Statement s = db_.prepare("SELECT parameters_json, content_hash FROM datasets WHERE dataset_id = ?");
  s.bind(1, dataset_id);
  if (!s.step()) throw ValueError("Dataset não encontrado.");
  Object parametros;
  try {
    parametros = objeto_armazenado(s.column_view(0));
  } catch (const ValueError&) {
    throw ValueError("Os parâmetros do dataset " + std::string(dataset_id) + " estão corrompidos.");
  }
  std::string conteudo = s.column_text(1);
  if (!conteudo.empty()) return conteudo;
  const Value& antigo = parametros.get("_content_hash");
  if (antigo.is_text() && !antigo.as_text().empty()) return antigo.as_text();
  return std::nullopt;
}

void ProjectStore::confirmar_hash(const std::string& dataset_id, const std::optional<std::string>& esperado,
                                  const std::string& calculado) {
  if (esperado && *esperado != calculado) {
    // Forgotten before throwing, so that a later call does not take the remembered hash as a
    // shortcut past the mismatch.
    esquecer_hash(dataset_id);
    throw ValueError(msg_integridade(dataset_id));
  }
  lembrar_hash(dataset_id, esperado);
  // The marker is taken after lembrar_hash, so a write made by that call is already counted in it
  // and does not undo the cache entry.
  hashes_validados_[dataset_id] = marcador_mudancas();
}

// Tries the cheapest proof first: the marker in memory, then the remembered hash, and only then a
// pass over the payloads.
void ProjectStore::_validar_hash_dataset(std::string_view dataset_id) {
  auto trava = travar();
  std::string id(dataset_id);
  if (hash_em_cache(id)) return;
  std::optional<std::string> esperado = hash_esperado(id);
  if (hash_lembrado(id, esperado)) {
    // The remembered hash speaks for the payloads, not for record_count, so the count is still
    // checked. It throws on a mismatch, before the dataset is marked as validated.
    registros_conferidos(id);
    hashes_validados_[id] = marcador_mudancas();
    return;
  }
  Sha256 hash;
  int64_t contados = 0;
  Statement s = db_.prepare("SELECT payload_json FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  s.bind(1, id);
  // The digest covers the payloads end to end in row_order, with no separator: {"a":1} and {"a":2}
  // are hashed as {"a":1}{"a":2}. carregar_inteiro and ler_em_lotes feed the same bytes in the
  // same order and must stay in step with this.
  for (; s.step(); ++contados) hash.update(s.column_view(0));
  confirmar_hash(id, esperado, hash.hex_digest());
  conferir_contagem(id, contados);
}

void ProjectStore::conferir_contagem(const std::string& dataset_id, int64_t contados) {
  // An absent declared count differs from every number, so a value that cannot be a count fails
  // here like a wrong one. Both cache entries go, including the marker confirmar_hash may have
  // just set, and the next call checks again.
  if (contagem_declarada(db_, dataset_id) != contados) {
    registros_conferidos_.erase(dataset_id);
    hashes_validados_.erase(dataset_id);
    throw ValueError(msg_contagem(dataset_id));
  }
  registros_conferidos_[dataset_id] = contados;
}

// The checked count is reused only while record_count still equals it. With 500 in both, 500
// returns without counting; if record_count becomes 510, the records are counted again and
// conferir_contagem decides.
int64_t ProjectStore::registros_conferidos(const std::string& dataset_id) {
  const std::optional<int64_t> declarados = contagem_declarada(db_, dataset_id);
  auto it = registros_conferidos_.find(dataset_id);
  if (declarados && it != registros_conferidos_.end() && it->second == *declarados) return *declarados;
  const int64_t contados = registros_no_banco(db_, dataset_id);
  conferir_contagem(dataset_id, contados);
  return contados;
}

List ProjectStore::contrato_dataset(std::string_view dataset_id) const {
  Statement s = db_.prepare("SELECT schema_json FROM datasets WHERE dataset_id = ?");
  s.bind(1, dataset_id);
  try {
    // A missing row or an empty text gives an empty contract. Text that does not parse and JSON
    // that is not a list both end in the error below.
    Value v = s.step() ? ler_json(s.column_view(0).empty() ? "[]" : s.column_view(0)) : Value(List{});
    if (v.is_list()) return v.as_list();
  } catch (const ValueError&) {
  }
  throw ValueError("O esquema do dataset " + std::string(dataset_id) + " está corrompido.");
}

std::vector<std::string> ProjectStore::colunas_dataset(std::string_view dataset_id) const {
  auto trava = travar();
  const std::string id = dataset_id.empty() ? active_dataset_id() : std::string(dataset_id);
  if (id.empty()) return {};
  std::vector<std::string> nomes = nomes_do_contrato(contrato_dataset(id));
  // An empty contract stays empty: the two identifier columns are added only beside others. For
  // example, [texto, record_id] becomes [texto, record_id, source_record_id].
  if (nomes.empty()) return nomes;
  for (const char* extra : {"record_id", "source_record_id"})
    if (std::find(nomes.begin(), nomes.end(), extra) == nomes.end()) nomes.push_back(extra);
  return nomes;
}

RecordTable ProjectStore::carregar_dataset(std::string_view dataset_id) {
  auto trava = travar();
  std::string id = dataset_escolhido(dataset_id);
  if (id.empty()) return RecordTable();
  return carregar_inteiro(id, false);
}

// `colunas` limits what the table keeps, not what is validated: the hash still runs over whole
// payloads.
RecordTable ProjectStore::carregar_colunas(std::string_view dataset_id, const std::vector<std::string>& colunas) {
  auto trava = travar();
  std::string id = dataset_escolhido(dataset_id);
  if (id.empty()) return RecordTable();
  return carregar_inteiro(id, false, &colunas);
}

std::shared_ptr<const RecordTable> ProjectStore::carregar_dataset_compartilhado(std::string_view dataset_id) {
  auto trava = travar();
  std::string id = dataset_escolhido(dataset_id);
  if (id.empty()) return std::make_shared<const RecordTable>();
  // Throws for an unknown id before the map below is touched, so no entry is created for it.
  const std::optional<std::string> esperado = hash_esperado(id);
  std::string contrato = texto_do_contrato(db_, id);
  TabelaCompartilhada& compartilhada = tabelas_compartilhadas_[id];
  // Shared only where a new load would skip validation: the same hash and
  // contract, and records that this connection or the database's triggers
  // vouch for as unchanged since they were validated.
  const bool inalterada = esperado && compartilhada.hash == *esperado && compartilhada.contrato == contrato &&
                          (hash_em_cache(id) || hash_lembrado(id, esperado));
  // The store holds only a weak reference: the table lives as long as some caller keeps it, and
  // lock() comes back empty after the last one lets go.
  if (auto viva = compartilhada.tabela.lock(); viva && inalterada) return viva;
  auto tabela = std::make_shared<const RecordTable>(carregar_inteiro(id, false));
  // A dataset without an expected hash is noted with "", and `inalterada` requires a hash, so it
  // is loaded anew on each call.
  compartilhada = {tabela, esperado.value_or(""), std::move(contrato)};
  return tabela;
}

// Tells whether the caller must hash the payloads it reads. `esperado` matters only when the
// answer is true; `revalidar` skips both shortcuts.
bool ProjectStore::precisa_validar(const std::string& id, bool revalidar, std::optional<std::string>& esperado) {
  bool validar = revalidar || !hash_em_cache(id);
  esperado = validar ? hash_esperado(id) : std::nullopt;
  if (validar && !revalidar && hash_lembrado(id, esperado)) {
    validar = false;
    hashes_validados_[id] = marcador_mudancas();
  }
  return validar;
}

RecordTable ProjectStore::carregar_inteiro(const std::string& id, bool revalidar,
                                           const std::vector<std::string>* colunas) {
  // One pass reads the payloads for both the hash and the table.
  std::optional<std::string> esperado;
  const bool validar = precisa_validar(id, revalidar, esperado);
  // Reading a dataset once gains nothing from the everyday page cache, and
  // filled with pages it would sit beside the table being built. Inside a
  // transaction the cache also holds what is not yet written, and is left be.
  std::optional<PragmaTemporario> cache_pequeno;
  // A negative cache_size is in KiB, so this is about 2 MB. The optional keeps the setting object
  // alive until the function returns.
  if (!db_.in_transaction()) cache_pequeno.emplace(db_, "cache_size", -2000);
  Sha256 hash;
  MontadorTabela montador;
  if (colunas) montador.so_colunas(*colunas);
  // Room for the records there are, never for what a crafted count claims.
  auto conferidos = registros_conferidos_.find(id);
  montador.reservar(static_cast<size_t>(conferidos != registros_conferidos_.end() ? conferidos->second
                                                                                  : registros_no_banco(db_, id)));
  Statement s = db_.prepare(
      "SELECT record_id, source_record_id, payload_json FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  s.bind(1, id);
  bool inteiro;
  int64_t lidos = 0;
  {
    MontagemEmLotes montagem(montador);
    for (; s.step(); ++lidos) {
      std::string_view payload = s.column_view(2);
      if (validar) hash.update(payload);
      montagem.adicionar(payload, s.column_view(0), s.column_view(1));
    }
    // A payload that could not be assembled is only noted here. Hash and count are judged first,
    // so altered content is reported as an integrity failure and not as a corrupted record.
    inteiro = montagem.concluir();
  }
  if (validar) confirmar_hash(id, esperado, hash.hex_digest());
  conferir_contagem(id, lidos);
  if (!inteiro) throw ValueError(msg_registro_corrompido(id));
  List contrato = contrato_dataset(id);
  // Without records no payload brings column names, so they come from the contract, reduced to the
  // columns the builder was told to keep.
  if (montador.linhas() == 0) {
    std::vector<std::string> nomes = nomes_do_contrato(contrato);
    if (nomes.empty()) return RecordTable();
    for (const char* extra : {"record_id", "source_record_id"})
      if (std::find(nomes.begin(), nomes.end(), extra) == nomes.end()) nomes.push_back(extra);
    std::erase_if(nomes, [&](const std::string& n) { return !montador.guarda(n); });
    return _restaurar_tipos(RecordTable(nomes), contrato);
  }
  // Consumes the builder, which must not be used afterwards.
  return _restaurar_tipos(std::move(montador).tabela(), contrato);
}

// Returns record_count as stored, without comparing it with the records, and 0 for an unknown
// dataset. registros_conferidos is the checked counterpart.
int64_t ProjectStore::contar_registros(std::string_view dataset_id) const {
  auto trava = travar();
  std::string id = dataset_escolhido(dataset_id);
  if (id.empty()) return 0;
  Statement s = db_.prepare("SELECT record_count FROM datasets WHERE dataset_id = ?");
  s.bind(1, id);
  return s.step() ? s.column_int(0) : 0;
}

}  // namespace corvela
