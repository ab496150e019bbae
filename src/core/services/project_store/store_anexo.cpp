// Appending a finished unit of a playlist collection to its dataset: the one
// way a stored dataset grows. Existing ids are looked up through the indexes,
// so an append costs its own rows plus one pass for the new content hash.
#include <algorithm>
#include <unordered_set>

#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "common/uuid.h"
#include "services/project_store/impressao_identificadores.h"
#include "services/project_store/project_store.h"
#include "services/project_store/registros_dataset.h"
#include "services/project_store/store_interno.h"

namespace corvela {

using namespace store_interno;

namespace {

// Tells whether a record id or comment is already in the dataset. Ids added during this append are
// answered from memory, the others by one indexed query each.
class IdsDoDataset {
 public:
  // The two queries take their parameters in opposite order, and existe() binds by position, so
  // its arguments must follow each query.
  IdsDoDataset(const Database& db, const std::string& dataset_id)
      : dataset_id_(dataset_id),
        por_id_(db.prepare("SELECT 1 FROM dataset_records WHERE dataset_id = ? AND record_id = ?")),
        por_comentario_(db.prepare("SELECT 1 FROM dataset_records WHERE comment_id = ? AND dataset_id = ?")) {}

  bool tem_id(const std::string& id) {
    if (ids_novos_.count(id)) return true;
    return existe(por_id_, dataset_id_, id);
  }
  bool tem_comentario(const std::string& c) {
    if (comentarios_novos_.count(c)) return true;
    return existe(por_comentario_, c, dataset_id_);
  }
  // An empty comment is not remembered: rows without one are never duplicates of each other.
  void adicionar(const std::string& id, const std::string& comentario) {
    ids_novos_.insert(id);
    if (!comentario.empty()) comentarios_novos_.insert(comentario);
  }

 private:
  static bool existe(Statement& s, const std::string& a, const std::string& b) {
    s.bind(1, a).bind(2, b);
    bool achou = s.step();
    // SQLite refuses new bindings on a stepped statement until it is reset, and the next lookup
    // reuses this one.
    s.reset();
    return achou;
  }
  std::string dataset_id_;
  Statement por_id_, por_comentario_;
  std::unordered_set<std::string> ids_novos_, comentarios_novos_;
};

// Picks the seed of a generated id: the row's own id, else its comment id, else the fingerprint of
// its whole content.
std::string base_do_registro(const LeitorLinhas& leitor, size_t d) {
  if (leitor.nao_vazio(d, leitor.col_record_id)) return leitor.texto(d, leitor.col_record_id);
  if (leitor.nao_vazio(d, leitor.col_comment_id)) return leitor.texto(d, leitor.col_comment_id);
  return leitor.impressao(d);
}

}  // namespace

// Returns how many rows were added, which may be fewer than the frame has, since known comments
// are skipped. Rows, hash, schema and count are written in one transaction.
int64_t ProjectStore::anexar_dataframe_dataset(std::string_view dataset_id, const RecordTable& frame) {
  _garantir_editavel();
  auto trava = travar();
  std::string id(dataset_id);
  if (!dataset_exists(id)) throw ValueError("O dataset de coleta não existe neste projeto.");
  if (frame.rows() == 0) return 0;

  List contrato = contrato_dataset(id);
  // The second column is the next free row_order: 10 when the highest is 9, and 0 for a dataset
  // without rows.
  Statement p = db_.prepare(
      "SELECT parameters_json, COALESCE((SELECT MAX(row_order) + 1 FROM dataset_records "
      "WHERE dataset_id = ?1), 0) FROM datasets WHERE dataset_id = ?1");
  p.bind(1, id);
  p.step();
  Object parametros;
  // Parameters that fail to parse count as an empty object, so the update below then stores only
  // the new hash in them.
  try {
    parametros = objeto_armazenado(p.column_view(0));
  } catch (const ValueError&) {
  }
  const int64_t proxima = p.column_int(1);

  // Known columns keep their place and new ones go to the end. A contract item may be an object
  // with a name or the bare name.
  std::vector<std::string> nomes;
  for (const auto& item : contrato) {
    const Value& nome = item.is_object() ? item["name"] : item;
    nomes.push_back(nome.is_text() ? nome.as_text() : json_armazenado(nome));
  }
  for (const auto& nome : frame.column_names())
    if (std::find(nomes.begin(), nomes.end(), nome) == nomes.end()) nomes.push_back(nome);

  const std::string projeto = info().project_id;
  const std::string metadata_json = json_armazenado(Object{{"source", "coleta_playlist_checkpoint"}});
  LeitorLinhas leitor(frame);
  TransacaoProjeto t = transaction();
  IdsDoDataset existentes(db_, id);
  Statement inserir = db_.prepare(INSERIR_REGISTRO);
  LinhaRegistro r;
  int64_t adicionados = 0;
  for (size_t d = 0; d < frame.rows(); ++d) {
    std::string comentario = leitor.nao_vazio(d, leitor.col_comment_id) ? leitor.texto(d, leitor.col_comment_id) : "";
    if (!comentario.empty() && existentes.tem_comentario(comentario)) continue;
    std::string base = base_do_registro(leitor, d);
    // The position counts frame rows, skipped ones included, while row_order counts only added
    // rows. With proxima 10 and row 1 skipped, row 2 gets position ":12" but row_order 11.
    std::string posicao = ":" + std::to_string(proxima + static_cast<int64_t>(d));
    r.record_id = leitor.nao_vazio(d, leitor.col_record_id) ? leitor.texto(d, leitor.col_record_id)
                                                            : uuid5_url(projeto + ":" + base + posicao);
    // Also replaces an id that came with the row if it is taken. The base grows on each pass, so
    // each try hashes a different text instead of repeating the same clash.
    while (existentes.tem_id(r.record_id)) {
      r.record_id = uuid5_url(projeto + ":" + base + posicao + ":repetido");
      base += ":repetido";
    }
    leitor.payload(d, r.payload);
    r.row_order = proxima + adicionados;
    preencher_colunas(leitor, d, r);
    inserir_registro(inserir, id, metadata_json, r);
    existentes.adicionar(r.record_id, comentario);
    ++adicionados;
  }
  // Nothing was inserted, so the stored hash, schema and count still hold.
  if (adicionados == 0) return 0;

  // The hash covers the payloads of old and new rows joined in row_order, so it is retaken from
  // the table; another order would give another hash.
  Sha256 hash;
  ImpressaoIdentificadores impressao;
  Statement todos = db_.prepare(
      "SELECT payload_json, record_id, source_record_id FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  todos.bind(1, id);
  while (todos.step()) {
    hash.update(todos.column_view(0));
    impressao.adicionar(todos.column_view(1), todos.column_view(2));
  }
  gravar_impressao_identificadores(db_, id, impressao.hex_digest());
  std::string content_hash = hash.hex_digest();
  parametros.set("_content_hash", content_hash);
  List novo_contrato;
  // After an append each column is declared "object", whatever dtype the contract held before.
  for (const auto& nome : nomes) novo_contrato.push_back(Object{{"name", nome}, {"dtype", "object"}});
  Statement u = db_.prepare(
      "UPDATE datasets SET record_count = (SELECT COUNT(*) FROM dataset_records WHERE dataset_id = ?1), "
      "schema_json = ?2, parameters_json = ?3, content_hash = ?4 WHERE dataset_id = ?1");
  u.bind(1, id)
      .bind(2, json_armazenado(novo_contrato))
      .bind(3, json_armazenado(_sanitizar_evento(parametros)))
      .bind(4, content_hash);
  u.run();
  lembrar_hash(id, content_hash);
  t.commit();
  // The hash was just taken from the stored rows inside the transaction.
  hashes_validados_[id] = marcador_mudancas();
  return adicionados;
}

}  // namespace corvela
