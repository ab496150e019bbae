// Research records: AI analyses, human decisions, exports, dictionary
// versions and exploratory result files.
#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/uuid.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// The record each row names: the first of record_id, id_texto, comment_id
// present and not empty. The columns are looked up once, not per row.
class IdsDasLinhas {
 public:
  // Keeps pointers to the frame's columns in order of preference, leaving out absent ones. The
  // frame must outlive this object and keep its columns unchanged meanwhile.
  explicit IdsDasLinhas(const RecordTable& frame) {
    for (const char* nome : {"record_id", "id_texto", "comment_id"})
      if (int c = frame.column_index(nome); c >= 0) colunas_.push_back(&frame.columns()[static_cast<size_t>(c)]);
  }
  // The choice is made per row: with "" in record_id and "t7" in id_texto, the row is "t7". A row
  // with nothing in these columns gives "".
  std::string operator()(size_t linha) const {
    for (const Column* c : colunas_) {
      std::string id = _texto(c->cells[linha]);
      if (!id.empty()) return id;
    }
    return "";
  }
  // The same identifier, read in place when its cell holds text; one that
  // must be written out first is kept in `escritos`.
  std::string_view vista(size_t linha, std::deque<std::string>& escritos) const {
    for (const Column* c : colunas_) {
      const Value& v = c->cells[linha];
      if (v.is_text()) {
        if (!v.as_text().empty()) return v.as_text();
        // Empty text passes to the next column, so this picks the same identifier as operator().
        continue;
      }
      std::string id = _texto(v);
      // A deque does not move its elements when it grows at the end, so views handed out earlier
      // stay valid; a growing vector could leave them dangling. `escritos` must outlive the views.
      if (!id.empty()) return escritos.emplace_back(std::move(id));
    }
    return {};
  }

 private:
  std::vector<const Column*> colunas_;
};

// An absent column reads as empty text, which makes these columns optional for callers.
std::string texto_coluna(const RecordTable& frame, size_t linha, const char* coluna) {
  return frame.has_column(coluna) ? _texto(frame.at(linha, coluna)) : "";
}

// Refuses the rows with `msg` unless each names a record of the dataset. The
// rows' identifiers, sorted, are walked beside the dataset's in key order, so
// a million rows are checked without a set of the dataset's million, nor a
// copy of the rows' own.
void exigir_registros(const Database& db, const std::string& dataset_id, const RecordTable& frame,
                      const std::string& msg) {
  const IdsDasLinhas id_da_linha(frame);
  std::deque<std::string> escritos;
  std::vector<std::string_view> pedidos(frame.rows());
  for (size_t i = 0; i < frame.rows(); ++i) pedidos[i] = id_da_linha.vista(i, escritos);
  // A stage's rows usually arrive in key order already.
  if (!std::is_sorted(pedidos.begin(), pedidos.end())) std::sort(pedidos.begin(), pedidos.end());
  // The walk needs both sides in one order: string_view compares bytes, as SQLite's default text
  // collation does.
  Statement s = db.prepare("SELECT record_id FROM dataset_records WHERE dataset_id = ? ORDER BY record_id");
  s.bind(1, dataset_id);
  bool ha_registro = s.step();
  // The cursor does not move on a match, so repeated identifiers pass. With records a, b, d and
  // rows a, a, c, both a's match; for c the cursor skips b, stops at d, and the rows are refused.
  // A frame without rows passes.
  for (std::string_view pedido : pedidos) {
    while (ha_registro && s.column_view(0) < pedido) ha_registro = s.step();
    // `ha_registro` is tested first because no column may be read once the rows have run out.
    if (!ha_registro || s.column_view(0) != pedido) throw ValueError(msg);
  }
}

}  // namespace

// Every row is checked against the dataset before the transaction opens, and the commit comes
// after the last insert, so one unknown record keeps the whole frame from being recorded.
void ProjectStore::registrar_analises_ia(std::string_view dataset_id, const RecordTable& frame) {
  _garantir_editavel();
  auto trava = travar();
  if (!dataset_exists(dataset_id)) throw ValueError("O dataset informado não existe neste projeto.");
  std::string id(dataset_id);
  exigir_registros(db_, id, frame, "A análise de IA referencia um registro inexistente no dataset " + id + ".");
  // An empty frame still has its dataset checked, but opens no transaction.
  if (frame.rows() == 0) return;
  TransacaoProjeto t = transaction();
  const IdsDasLinhas id_da_linha(frame);
  Statement s = db_.prepare(
      "INSERT INTO ai_analyses(analysis_id, dataset_id, record_id, provider, model, prompt_version, prompt_hash, mode, "
      "result_json, human_decision, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < frame.rows(); ++i) {
    Object resultado;
    // Columns are picked by suffix alone: categoria_ia goes into result_json, and so does
    // modelo_ia, which also fills the model column below. modo_analise lacks the suffix and is
    // stored only in its own column.
    for (const auto& col : frame.columns())
      if (col.name.ends_with("_ia")) resultado.set(col.name, _sanitizar_evento(_valor_json(col.cells[i]), col.name));
    s.bind(1, uuid4()).bind(2, id).bind(3, id_da_linha(i));
    s.bind(4, texto_coluna(frame, i, "provedor_ia")).bind(5, texto_coluna(frame, i, "modelo_ia"));
    s.bind(6, texto_coluna(frame, i, "versao_prompt")).bind(7, texto_coluna(frame, i, "hash_prompt"));
    s.bind(8, texto_coluna(frame, i, "modo_analise")).bind(9, json_armazenado(resultado));
    s.bind(10, texto_coluna(frame, i, "decisao_pesquisador")).bind(11, agora_iso());
    s.run();
    // The statement is prepared once for all rows and has to be reset before the next row's values
    // are bound.
    s.reset();
  }
  t.commit();
}

void ProjectStore::registrar_decisoes_humanas(std::string_view dataset_id, const RecordTable& frame,
                                              std::string_view researcher, std::string_view decision,
                                              std::string_view rationale, const Acompanhamento& acompanhamento) {
  _garantir_editavel();
  auto trava = travar();
  if (!dataset_exists(dataset_id)) throw ValueError("O dataset informado não existe neste projeto.");
  std::string id(dataset_id);
  // Runs before the transaction, so a refused frame has written nothing.
  exigir_registros(db_, id, frame, "A decisão humana referencia um registro inexistente no dataset " + id + ".");
  TransacaoProjeto t = transaction();
  Statement s = db_.prepare(
      "INSERT INTO human_decisions(decision_id, dataset_id, record_id, field_name, decision, rationale, researcher, "
      "created_at) VALUES (?, ?, ?, 'decisao_pesquisador', ?, ?, ?, ?)");
  // One decision for many rows: one moment, and identifiers in key order.
  const std::string momento = agora_iso();
  const IdsDasLinhas id_da_linha(frame);
  Uuid4EmOrdem decisoes(frame.rows());
  // The rows' own reasons count only when no common rationale was given. A non-empty `rationale`
  // applies to every row, even if the frame has a rationale_decisao column.
  const bool motivo_por_linha = rationale.empty() && frame.has_column("rationale_decisao");
  // The values are bound in place, not copied: each lives until its row is
  // written. An empty rationale is stored as empty text, never as null.
  const std::string_view motivo_comum = rationale.data() ? rationale : std::string_view("");
  // Declared outside the loop and refilled per row, because the statement is bound to its
  // characters without a copy. It must not change between the bind and run().
  std::string motivo_da_linha;
  for (size_t i = 0; i < frame.rows(); ++i) {
    const std::string decisao_id = decisoes.proximo();
    const std::string record_id = id_da_linha(i);
    if (motivo_por_linha) motivo_da_linha = texto_coluna(frame, i, "rationale_decisao");
    s.bind_sem_copia(1, decisao_id).bind_sem_copia(2, id).bind_sem_copia(3, record_id).bind_sem_copia(4, decision);
    s.bind_sem_copia(5, motivo_por_linha ? std::string_view(motivo_da_linha) : motivo_comum);
    s.bind_sem_copia(6, researcher).bind_sem_copia(7, momento);
    s.run();
    s.reset();
    // Reports after each full batch and after the last row. If a batch held 1000 rows, 2500 rows
    // would report at 1000, 2000 and 2500, while 2000 rows would report the end only once. These
    // calls come before the commit, so reaching the total does not yet mean the rows are stored.
    if ((i + 1) % LINHAS_POR_LOTE == 0 || i + 1 == frame.rows()) acompanhamento.avancar(i + 1, frame.rows());
  }
  t.commit();
}

void ProjectStore::registrar_exportacao(std::string_view dataset_id, std::string_view formato, const fs::path& caminho,
                                        const Object& parametros, const std::optional<std::string>& hash_do_arquivo) {
  _garantir_editavel();
  auto trava = travar();
  // Links and ".." are resolved as far as the path exists, because the comparison with root_ that
  // follows is purely textual.
  fs::path arquivo = fs::weakly_canonical(fs::absolute(expandir_usuario(caminho.string())));
  fs::path relativo = arquivo.lexically_relative(root_);
  // With root /p, /p/exports/a.csv becomes exports/a.csv and is inside. /tmp/a.csv becomes
  // ../tmp/a.csv and is recorded as [externo]/a.csv, which leaves the outside folder out of the
  // project. An empty result means no relative path exists, as between two drives.
  bool dentro = !relativo.empty() && *relativo.begin() != "..";
  std::string path_relative = dentro ? relativo.string() : "[externo]/" + arquivo.filename().string();
  // A hash supplied by the caller is stored as given, without reading the file. Otherwise a
  // regular file is hashed here, and anything else is recorded with an empty hash.
  std::string hash = hash_do_arquivo ? *hash_do_arquivo : fs::is_regular_file(arquivo) ? hash_arquivo(arquivo) : "";
  {
    TransacaoProjeto t = transaction();
    Statement s = db_.prepare(
        "INSERT INTO exports(export_id, dataset_id, format, path_relative, file_hash, parameters_json, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, uuid4()).bind(2, dataset_id).bind(3, formato).bind(4, path_relative).bind(5, hash);
    s.bind(6, json_armazenado(_sanitizar_evento(parametros))).bind(7, agora_iso());
    s.run();
    // Inside the same transaction as the export row, so that the history and the exports table
    // agree.
    _inserir_evento("exportação", Object{{"format", std::string(formato)}, {"path", path_relative}},
                    std::string(dataset_id));
    t.commit();
  }
}

// Each save adds a version under the name and makes it the active one; earlier versions are left
// as they are. Only categoria and termo are required, and a missing observação is stored as empty
// text.
std::string ProjectStore::salvar_dicionario(const RecordTable& frame, std::string_view name) {
  _garantir_editavel();
  if (!frame.has_column("categoria") || !frame.has_column("termo"))
    throw ValueError("O dicionário precisa das colunas categoria e termo.");
  auto trava = travar();
  List termos;
  for (size_t i = 0; i < frame.rows(); ++i)
    termos.push_back(Object{{"categoria", texto_coluna(frame, i, "categoria")},
                            {"termo", texto_coluna(frame, i, "termo")},
                            {"observação", texto_coluna(frame, i, "observação")}});
  std::string terms_json = json_ordenado(termos);
  // The terms are hashed as a list in the frame's order, so the same terms in another order give
  // another hash.
  std::string hash = sha256_hex(terms_json);
  // MAX is null for a name not used before, so COALESCE gives 0 + 1 = 1. With versions 1 and 2
  // stored, the next is 3. The store's lock is held from here to the insert.
  Statement v = db_.prepare("SELECT COALESCE(MAX(version), 0) + 1 FROM dictionary_versions WHERE name = ?");
  v.bind(1, name);
  v.step();
  int64_t versao = v.column_int(0);
  std::string id = uuid4();
  {
    TransacaoProjeto t = transaction();
    Statement d = db_.prepare(
        "INSERT INTO dictionary_versions(dictionary_id, name, version, dictionary_hash, terms_json, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    d.bind(1, id).bind(2, name).bind(3, versao).bind(4, hash).bind(5, terms_json).bind(6, agora_iso()).run();
    Statement termo = db_.prepare(
        "INSERT INTO dictionary_terms(dictionary_id, term_order, category, term, observation) VALUES (?, ?, ?, ?, ?)");
    // term_order counts from 0 in the frame's order, and dicionario_ativo and dicionario_termos
    // sort by it to give the rows back as they came.
    for (size_t i = 0; i < termos.size(); ++i) {
      const Value& item = termos[i];
      termo.bind(1, id).bind(2, static_cast<int64_t>(i)).bind(3, item["categoria"].as_text());
      termo.bind(4, item["termo"].as_text()).bind(5, item["observação"].as_text());
      termo.run();
      termo.reset();
    }
    // Set in the transaction that inserts the version, so the active id does not point to a
    // dictionary that was never committed.
    _definir_meta("active_dictionary_id", id);
    _inserir_evento("dicionário salvo",
                    Object{{"name", std::string(name)},
                           {"version", versao},
                           {"terms", static_cast<int64_t>(termos.size())},
                           {"hash", hash}},
                    std::nullopt);
    t.commit();
  }
  return id;
}

RecordTable ProjectStore::dicionario_ativo() const {
  auto trava = travar();
  RecordTable t(std::vector<std::string>{"categoria", "termo", "observação"});
  std::string id = _meta("active_dictionary_id");
  // With no active dictionary the table has no rows but keeps its three columns, so callers can
  // look them up without a special case.
  if (id.empty()) return t;
  Statement s = db_.prepare(
      "SELECT category, term, observation FROM dictionary_terms WHERE dictionary_id = ? ORDER BY term_order");
  s.bind(1, id);
  while (s.step()) t.append_row(std::vector<Value>{s.column_text(0), s.column_text(1), s.column_text(2)});
  return t;
}

// Gives an empty object both when no dictionary is active and when the active id has no row.
Object ProjectStore::dicionario_ativo_info() const {
  auto trava = travar();
  std::string id = _meta("active_dictionary_id");
  if (id.empty()) return {};
  Statement s = db_.prepare(
      "SELECT dictionary_id, name, version, dictionary_hash FROM dictionary_versions WHERE dictionary_id = ?");
  s.bind(1, id);
  if (!s.step()) return {};
  return store_interno::linha_objeto(s);
}

fs::path ProjectStore::salvar_analise_exploratoria(const TabelasExploratorias& resultado,
                                                   const std::optional<std::string>& dataset_id) {
  _garantir_editavel();
  auto trava = travar();
  Object conteudo;
  List tabelas;
  // Each table becomes a list of row objects keyed by column name: two rows with columns termo and
  // n give [{termo, n}, {termo, n}]. `tabelas` keeps just the names, for the event.
  for (const auto& [nome, tabela] : resultado.tabelas) {
    List linhas;
    for (size_t i = 0; i < tabela.rows(); ++i) {
      Object linha;
      for (const auto& col : tabela.columns()) linha.set(col.name, _valor_json(col.cells[i]));
      linhas.push_back(std::move(linha));
    }
    conteudo.set(nome, std::move(linhas));
    tabelas.emplace_back(nome);
  }
  conteudo.set("parametros", resultado.parametros);
  const Value parametros_analise = resultado.parametros;
  fs::path arquivo = root_ / "reports" / ("analise_exploratoria_" + carimbo_arquivo() + ".json");
  std::optional<std::string> dataset = dataset_id;
  // An empty id counts as absent and falls back to the active dataset. If there is none either,
  // the run is recorded without an input dataset.
  if (!dataset || dataset->empty()) {
    std::string ativo = active_dataset_id();
    dataset = ativo.empty() ? std::nullopt : std::optional<std::string>(ativo);
  }
  try {
    // The file comes before the database rows because they store its hash and its path relative to
    // the root.
    escrever_arquivo_atomico(arquivo, json_legivel(conteudo));
    // Taken from the file on disk, so the recorded hash can later be compared with the file
    // itself.
    std::string hash = hash_arquivo(arquivo);
    std::string relativo = fs::relative(arquivo, root_).string();
    Value dataset_valor;
    if (dataset) dataset_valor = Value(*dataset);
    Object parametros{{"dataset_id", std::move(dataset_valor)},
                      {"parametros_analise", parametros_analise},
                      {"algoritmo", "exploratory-v1"},
                      {"artefato", relativo},
                      {"artefato_hash", hash}};
    TransacaoProjeto t = transaction();
    Statement run = db_.prepare(
        "INSERT INTO processing_runs(run_id, operation, input_dataset_id, output_dataset_id, parameters_json, status, "
        "created_at, app_version) VALUES (?, 'análise exploratória', ?, NULL, ?, 'concluído', ?, ?)");
    run.bind(1, uuid4());
    // A missing dataset is bound as NULL, which keeps "no dataset" distinct from an empty
    // identifier.
    if (dataset)
      run.bind(2, *dataset);
    else
      run.bind(2, nullptr);
    run.bind(3, json_armazenado(_sanitizar_evento(parametros))).bind(4, agora_iso()).bind(5, APP_VERSION).run();
    _inserir_evento("análise exploratória", Object{{"arquivo", relativo}, {"hash", hash}, {"tabelas", tabelas}},
                    dataset);
    t.commit();
  } catch (...) {
    // Whatever fails after this point, from writing to commit, the report is removed so that no
    // file stays behind without its run. The error_code form of remove does not throw on a
    // filesystem error, so the original exception is the one rethrown.
    std::error_code ec;
    fs::remove(arquivo, ec);
    throw;
  }
  return arquivo;
}

}  // namespace corvela
