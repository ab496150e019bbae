// Writing datasets: imports of tables and auxiliary files, the record format,
// and the active dataset.
#include <algorithm>
#include <future>
#include <vector>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/uuid.h"
#include "services/project_store/gravador_registros.h"
#include "services/project_store/portao_projeto.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace fs = std::filesystem;

namespace corvela {

using namespace store_interno;

namespace {

// Result of the copy job. An empty copia means no file was made for this import, as when the
// source already sat in sources/, so a failed import leaves the user's own file alone.
struct CopiaFonte {
  fs::path copia;        // the file made for this import, removed if it fails
  std::string relativo;  // path inside the project, "" when none
  std::string hash;
};

// Hashes the file, then registers it in place if it already lies directly in sources/, or else
// copies it there under the source id. With id "ab12" and a .csv file the copy is
// sources/ab12.csv, so two sources with the same file name cannot overwrite each other.
CopiaFonte copiar_fonte(const fs::path& root, const fs::path& origem, const std::string& source_id) {
  CopiaFonte c;
  c.hash = hash_arquivo(origem);
  fs::path pasta = fs::weakly_canonical(root / "sources");
  fs::path resolvida = fs::weakly_canonical(origem);
  // Both sides are canonical, so a link or ".." in the path cannot hide that the folder is the
  // same. Only the direct parent counts: a file in a subfolder of sources/ is copied.
  if (resolvida.parent_path() == pasta) {
    c.relativo = fs::relative(resolvida, root).string();
    return c;
  }
  fs::create_directories(pasta);
  fs::path destino = pasta / (source_id + extensao_minuscula(origem));
  copiar_com_datas(origem, destino);
  c.copia = destino;
  c.relativo = fs::relative(destino, root).string();
  return c;
}

// Keeps only the file name and puts it back under sources/, so the removal stays in that folder
// whatever path it is given.
void remover_copia(const fs::path& root, const fs::path& copia) {
  if (!copia.empty()) remover_arquivo_do_projeto(root, fs::path("sources") / copia.filename());
}

// After a failed import: waits for the copy still running and removes what it made.
void descartar_copia(const fs::path& root, std::future<CopiaFonte>& copiando) {
  if (!copiando.valid()) return;
  // get() rethrows what the copy job threw. It is swallowed here so that the caller's own rethrow
  // still carries the error that made the import fail.
  try {
    remover_copia(root, copiando.get().copia);
  } catch (...) {
  }
}

}  // namespace

// Opens the dataset row, writes the records, then closes the row with their hash, count and
// contract. With commit false the caller must already hold a transaction, commit it, and then set
// hashes_validados_ itself, as importar_dataframe does.
std::string ProjectStore::_criar_dataset(const RecordTable& frame, std::string_view name, std::string_view stage,
                                         const std::optional<std::string>& source_id, const Object& parameters,
                                         std::string_view origin, bool commit, const Acompanhamento& acompanhamento) {
  // importar_dataframe already holds this lock when it calls here, so the lock has to be one the
  // same thread can take again.
  auto trava = travar();
  std::optional<TransacaoProjeto> t;
  if (commit) t.emplace(transaction());
  std::string dataset_id = _abrir_dataset(name, stage, source_id, origin);
  std::string content_hash;
  {
    // The inner block ends the writer's life before the dataset row is closed and the transaction
    // committed.
    GravadorRegistros gravador(db_, dataset_id, origin, info().project_id, frame.rows());
    gravador.gravar(frame, frame.rows(), acompanhamento);
    content_hash = gravador.concluir();
  }
  _fechar_dataset(dataset_id, parameters, content_hash, frame.rows(), contrato_da_tabela(frame));
  if (t) {
    t->commit();
    // Set only after the commit, so a dataset that was rolled back is never noted as validated.
    hashes_validados_[dataset_id] = marcador_mudancas();
  }
  return dataset_id;
}

// The dataset row goes in first so that every record's reference to it is
// satisfied at once; its count, contract and hash are filled in once the
// records are written.
std::string ProjectStore::_abrir_dataset(std::string_view name, std::string_view stage,
                                         const std::optional<std::string>& source_id, std::string_view origin) {
  std::string dataset_id = uuid4();
  // Versions count per name: a new name gives MAX = NULL, so 0 + 1 = 1, and a name whose highest
  // version is 2 gets 3.
  Statement v = db_.prepare("SELECT COALESCE(MAX(version), 0) + 1 FROM datasets WHERE name = ?");
  v.bind(1, name);
  // An aggregate without GROUP BY returns one row even on an empty table, so the step's result
  // needs no check.
  v.step();
  int64_t versao = v.column_int(0);
  Statement d = db_.prepare(
      "INSERT INTO datasets(dataset_id, name, stage, version, source_id, record_count, schema_json, parameters_json, "
      "origin, content_hash, created_at) VALUES (?, ?, ?, ?, ?, 0, '[]', '{}', ?, '', ?)");
  d.bind(1, dataset_id).bind(2, name).bind(3, stage).bind(4, versao);
  // A dataset without a source stores NULL, not an empty id.
  if (source_id)
    d.bind(5, *source_id);
  else
    d.bind(5, nullptr);
  d.bind(6, origin).bind(7, agora_iso());
  d.run();
  return dataset_id;
}

// Must run in the same transaction as _abrir_dataset, or the row could be seen with its
// placeholder count of 0 and empty hash. The hash is stored twice, in its own column and inside
// the parameters as "_content_hash".
void ProjectStore::_fechar_dataset(const std::string& dataset_id, const Object& parameters,
                                   const std::string& content_hash, size_t registros, const List& contrato) {
  Object parametros = parameters;
  parametros.set("_content_hash", content_hash);
  Statement h = db_.prepare(
      "UPDATE datasets SET record_count = ?, schema_json = ?, parameters_json = ?, content_hash = ? "
      "WHERE dataset_id = ?");
  h.bind(1, static_cast<int64_t>(registros))
      .bind(2, json_armazenado(contrato))
      .bind(3, json_armazenado(_sanitizar_evento(parametros)))
      .bind(4, content_hash)
      .bind(5, dataset_id);
  h.run();
  // Taken from the payloads just written, in the same transaction.
  lembrar_hash(dataset_id, content_hash);
}

// Writes source row, dataset, active-dataset settings and event in one transaction, then waits for
// the copy and fills in its path and hash before committing. The new dataset becomes the active
// one, and its id is returned.
std::string ProjectStore::importar_dataframe(const RecordTable& frame, std::string_view name,
                                             const OpcoesImportacao& opcoes) {
  _garantir_editavel();
  auto trava = travar();
  // Copies go to sources/ and the clean-up deletes there: it must still be the project's own folder.
  conferir_membros_do_projeto(root_);
  std::string source_id = uuid4();
  // The copy is made inside the write transaction, so that a copy without its
  // record can only be left by a stopped import, never by one still running.
  std::optional<TransacaoProjeto> t(transaction());
  // Runs before this import starts its own copy, which no row names until the final UPDATE and
  // which could otherwise pass for an orphan.
  remover_copias_orfas();
  // Copying and hashing the outside file runs while the records are written;
  // its path and hash join the source's row before the commit.
  std::future<CopiaFonte> copiando;
  std::string nome_original;
  if (opcoes.source_path) {
    fs::path origem = expandir_usuario(opcoes.source_path->string());
    nome_original = origem.filename().string();
    // A path that is not a regular file does not stop the import: its name is kept, while path and
    // hash stay empty. The job captures origem by value because that variable ends with this
    // block.
    if (fs::is_regular_file(origem))
      copiando =
          std::async(std::launch::async, [this, origem, source_id] { return copiar_fonte(root_, origem, source_id); });
  }
  // An explicit origin wins. With none given, a source path ending in coleta.csv yields
  // "coleta.csv", and an import from memory yields "".
  std::string origin = !opcoes.origin.empty() ? opcoes.origin : nome_original;
  List colunas;
  for (const auto& nome : frame.column_names()) colunas.push_back(nome);
  Value mapeamento =
      opcoes.mapping && !opcoes.mapping->is_null() ? _sanitizar_evento(*opcoes.mapping) : Value(Object{});
  Object mapping{{"colunas_originais", std::move(colunas)}, {"mapeamento_semantico", std::move(mapeamento)}};
  if (!opcoes.leitura.empty()) mapping.set("leitura", opcoes.leitura);
  std::string dataset_id;
  try {
    Statement s = db_.prepare(
        "INSERT INTO sources(source_id, kind, name, path, format, source_hash, imported_at, metadata_json, "
        "mapping_json) VALUES (?, ?, ?, '', ?, '', ?, ?, ?)");
    s.bind(1, source_id)
        .bind(2, opcoes.source_path ? "arquivo externo" : "memória")
        .bind(3, name)
        .bind(4, opcoes.source_format)
        .bind(5, agora_iso())
        .bind(6, json_armazenado(Object{{"original_name", nome_original}}))
        .bind(7, json_armazenado(mapping));
    s.run();
    // Passes commit false because the transaction opened above must cover the source, the dataset
    // and the settings together.
    dataset_id =
        _criar_dataset(frame, name, opcoes.stage, source_id, opcoes.parameters, origin, false, opcoes.acompanhamento);
    _definir_meta("active_dataset_id", dataset_id);
    _definir_meta("current_stage", opcoes.stage);
    Object detalhes{{"source_format", opcoes.source_format},
                    {"records", static_cast<int64_t>(frame.rows())},
                    {"name", std::string(name)}};
    _inserir_evento(opcoes.source_path ? "fonte adicionada" : "dataset criado", detalhes, dataset_id);
    // Waits for the copy and rethrows its failure, which undoes the records already written.
    // Without a copy the default CopiaFonte leaves path and hash empty.
    CopiaFonte fonte = copiando.valid() ? copiando.get() : CopiaFonte{};
    Statement f = db_.prepare("UPDATE sources SET path = ?, source_hash = ? WHERE source_id = ?");
    f.bind(1, fonte.relativo).bind(2, fonte.hash).bind(3, source_id);
    f.run();
    t->commit();
  } catch (...) {
    // The uncommitted transaction ends before the copy is deleted, so no row is left naming a file
    // that is gone.
    t.reset();
    descartar_copia(root_, copiando);
    throw;
  }
  hashes_validados_[dataset_id] = marcador_mudancas();
  return dataset_id;
}

// Registers a file as a source without creating a dataset. Unlike an import it copies in the
// calling thread, and it makes a new copy even of a file already in sources/.
Object ProjectStore::registrar_fonte_auxiliar(const fs::path& caminho, std::string_view kind, const Object& metadados) {
  _garantir_editavel();
  auto trava = travar();
  conferir_membros_do_projeto(root_);
  fs::path origem = fs::weakly_canonical(fs::absolute(expandir_usuario(caminho.string())));
  // Checked before the transaction opens, so a wrong path leaves neither a row nor a file behind.
  if (!fs::is_regular_file(origem))
    throw FileNotFoundError("Arquivo auxiliar não encontrado: " + origem.filename().string());
  std::string source_id = uuid4();
  std::string nome = origem.filename().string();
  std::string formato = origem.extension().string();
  // Drops the dot, so ".csv" ends up as "CSV"; a file without extension keeps an empty format.
  if (!formato.empty()) formato.erase(0, 1);
  // The cast to unsigned char matters: toupper is undefined for negative values, which a non-ASCII
  // byte can have as a plain char.
  for (auto& c : formato) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  fs::path destino = root_ / "sources" / (source_id + extensao_minuscula(origem));
  std::string relativo = fs::relative(destino, root_).string();
  // Copied inside the write transaction, as an import's copy is.
  std::optional<TransacaoProjeto> t(transaction());
  try {
    fs::create_directories(root_ / "sources");
    copiar_com_datas(origem, destino);
    std::string hash = hash_arquivo(origem);
    Statement s = db_.prepare(
        "INSERT INTO sources(source_id, kind, name, path, format, source_hash, imported_at, metadata_json, "
        "mapping_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '[]')");
    s.bind(1, source_id).bind(2, kind).bind(3, nome).bind(4, relativo).bind(5, formato).bind(6, hash);
    Object metadata{{"original_name", nome}};
    // Applied after original_name, so a caller's own value under that key takes its place.
    for (const auto& [chave, valor] : metadados) metadata.set(chave, valor);
    s.bind(7, agora_iso()).bind(8, json_armazenado(_sanitizar_evento(Value(std::move(metadata)))));
    s.run();
    _inserir_evento("fonte auxiliar registrada",
                    Object{{"source_id", source_id}, {"kind", std::string(kind)}, {"name", nome}, {"hash", hash}},
                    std::nullopt);
    t->commit();
    return Object{{"source_id", source_id}, {"name", nome}, {"path", relativo}, {"hash", hash}};
  } catch (...) {
    t.reset();
    remover_copia(root_, destino);
    throw;
  }
}

bool ProjectStore::dataset_exists(std::string_view dataset_id) const {
  auto trava = travar();
  Statement s = db_.prepare("SELECT 1 FROM datasets WHERE dataset_id = ?");
  s.bind(1, dataset_id);
  return s.step();
}

// Lists the datasets from oldest to newest. is_active is not stored with the row but worked out
// here against the active id, so switching datasets needs no change to this table.
std::vector<Object> ProjectStore::datasets() const {
  auto trava = travar();
  std::string ativo = active_dataset_id();
  std::vector<Object> lista;
  Statement s = db_.prepare("SELECT * FROM datasets ORDER BY created_at ASC");
  while (s.step()) {
    Object o = linha_objeto(s);
    const Value& id = o.get("dataset_id");
    o.set("is_active", id.is_text() && !ativo.empty() && id.as_text() == ativo);
    lista.push_back(std::move(o));
  }
  return lista;
}

std::string ProjectStore::active_dataset_id() const { return _meta("active_dataset_id"); }

// Gives nothing both when no active id is stored and when the stored id no longer has a row, so
// callers need not tell the two apart.
std::optional<Object> ProjectStore::active_dataset() const {
  auto trava = travar();
  std::string ativo = active_dataset_id();
  if (ativo.empty()) return std::nullopt;
  Statement s = db_.prepare("SELECT * FROM datasets WHERE dataset_id = ?");
  s.bind(1, ativo);
  if (!s.step()) return std::nullopt;
  return linha_objeto(s);
}

// Rejects an unknown id before writing anything. Without a stage given, the project moves to the
// dataset's own stage; id and stage change in one transaction, so they cannot disagree.
void ProjectStore::set_active_dataset(std::string_view dataset_id, const std::optional<std::string>& stage,
                                      bool registrar) {
  auto trava = travar();
  Statement s = db_.prepare("SELECT stage FROM datasets WHERE dataset_id = ?");
  s.bind(1, dataset_id);
  if (!s.step()) throw ValueError("Dataset não encontrado.");
  std::string etapa = stage ? *stage : s.column_text(0);
  {
    TransacaoProjeto t = transaction();
    _definir_meta("active_dataset_id", std::string(dataset_id));
    _definir_meta("current_stage", etapa);
    // A read-only demo may still switch datasets, but leaves no event of it.
    if (registrar && !demo_read_only())
      _inserir_evento("troca de dataset", Object{{"dataset_id", std::string(dataset_id)}, {"stage", etapa}},
                      std::string(dataset_id));
    t.commit();
  }
}

}  // namespace corvela
