// Creating, opening and closing a project; its identity and metadata.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/descarga_antecipada.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/mensagem_de_falha.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "common/uuid.h"
#include "services/project_store/portao_projeto.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace fs = std::filesystem;

namespace corvela {

using namespace store_interno;

namespace {

constexpr const char* SUBPASTAS[] = {"exports", "reports", "backups", "sources"};
constexpr const char* MSG_BASE_INVALIDA = "O arquivo project.sqlite não é uma base válida do Corvela Lab.";

// Every file-system call of creating and opening reports in Portuguese, as a
// file-system error the screens show, instead of escaping as the library's.
[[noreturn]] void falha(const std::string& acao, const fs::path& caminho, const std::error_code& ec) {
  throw FileError("Não foi possível " + acao + " " + caminho.string() + ": " + descrever_erro_do_sistema(ec) + ".");
}

fs::path resolver(const fs::path& caminho) {
  std::error_code ec;
  fs::path absoluto = fs::absolute(expandir_usuario(caminho.string()), ec);
  fs::path r = ec ? fs::path() : fs::weakly_canonical(absoluto, ec);
  if (ec) falha("usar o caminho", caminho, ec);
  return r;
}

void criar_pasta(const fs::path& pasta) {
  std::error_code ec;
  fs::create_directories(pasta, ec);
  if (ec) falha("criar a pasta", pasta, ec);
}

// A project may be created in a real, empty folder of that name, or where there is none.
bool pasta_livre(const fs::path& pasta) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(pasta, ec);
  if (st.type() == fs::file_type::not_found) return true;
  if (ec) falha("examinar a pasta", pasta, ec);
  if (st.type() != fs::file_type::directory) return false;
  bool vazia = fs::is_empty(pasta, ec);
  if (ec) falha("examinar a pasta", pasta, ec);
  return vazia;
}

// A path to project.json or project.sqlite names the folder that holds it.
fs::path pasta_indicada(const fs::path& caminho) {
  fs::path alvo = expandir_usuario(caminho.string());
  std::error_code ec;
  if ((alvo.filename() == "project.json" || alvo.filename() == "project.sqlite") && fs::is_regular_file(alvo, ec))
    alvo = alvo.parent_path();
  return resolver(alvo);
}

bool tem_banco(const fs::path& pasta) {
  struct stat st {};
  return ::lstat((pasta / "project.sqlite").c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// The database or its folder cannot be written here, and no write-ahead log
// holds changes the file lacks: SQLite could not create the journal files it
// reads such a file through, so it is read as it stands.
bool somente_leitura(const fs::path& banco) {
  struct stat st {};
  if (::stat(banco.c_str(), &st) != 0) return false;
  if (::access(banco.c_str(), W_OK) == 0 && ::access(banco.parent_path().c_str(), W_OK) == 0) return false;
  std::error_code ec;
  return fs::file_size(banco.string() + "-wal", ec) == 0 || ec;
}

// The member as text when present and not empty.
std::string membro(const Object& o, std::string_view chave) {
  const Value& v = o.get(chave);
  return v.is_null() ? std::string() : _texto(v);
}

}  // namespace

ProjectStore::ProjectStore(const fs::path& root) : root_(root), database_path_(root / "project.sqlite") {}

ProjectStore::~ProjectStore() {
  try {
    close();
  } catch (...) {
  }
}

std::unique_ptr<ProjectStore> ProjectStore::create(const fs::path& local, std::string_view name,
                                                   std::string_view description, std::string_view researcher) {
  std::string nome = aparar(name);
  if (nome.empty()) throw ValueError("Informe um nome para o projeto.");
  fs::path base = resolver(local);
  criar_pasta(base);
  fs::path pasta = base / slug_do_projeto(nome);
  if (!pasta_livre(pasta)) throw FileExistsError("Já existe conteúdo na pasta escolhida para este projeto.");
  for (const char* sub : SUBPASTAS) criar_pasta(pasta / sub);

  Object metadata{{"project_id", uuid4()},
                  {"name", nome},
                  {"description", aparar(description)},
                  {"researcher", aparar(researcher)},
                  {"created_at", agora_iso()},
                  {"app_version", APP_VERSION},
                  {"schema_version", SCHEMA_VERSION}};
  escrever_json_legivel(pasta / "project.json", metadata);

  std::unique_ptr<ProjectStore> store(new ProjectStore(pasta));
  store->_abrir_sqlite();
  store->_configurar_journal();
  store->_inicializar_schema(metadata);
  store->_instalar_gatilhos_validacao();
  store->segredo_pseudonimos();
  store->registrar_evento("Projeto criado", Object{{"project_id", metadata.get("project_id")}, {"name", nome}});
  return store;
}

std::unique_ptr<ProjectStore> ProjectStore::open(const fs::path& caminho) {
  fs::path alvo = pasta_indicada(caminho);
  if (!tem_banco(alvo)) throw ValueError("Projeto não encontrado: a pasta não possui project.sqlite.");
  conferir_membros_do_projeto(alvo);
  std::unique_ptr<ProjectStore> store(new ProjectStore(alvo));
  try {
    store->_abrir_sqlite();
    // Before anything that could fire a trigger or cost time on a large schema.
    recusar_objetos_estranhos(store->db_);
    store->_garantir_schema_compativel();
    store->_validar_integridade();
    store->_configurar_journal();
    store->_instalar_gatilhos_validacao();
  } catch (const SqliteError& e) {
    store->db_.close();
    // A file that is not our database is refused as such; a locked, read-only
    // or unreadable one keeps the message that says what to do about it.
    if (e.codigo == SQLITE_NOTADB || e.codigo == SQLITE_CORRUPT || e.codigo == SQLITE_ERROR)
      throw ValueError(MSG_BASE_INVALIDA);
    throw;
  } catch (...) {
    store->db_.close();
    throw;
  }
  return store;
}

void ProjectStore::_abrir_sqlite() {
  somente_leitura_ = somente_leitura(database_path_);
  db_ = somente_leitura_ ? Database::imutavel(database_path_) : Database(database_path_, 30000);
  endurecer_conexao(db_);
  db_.exec("PRAGMA foreign_keys = ON");
  db_.exec("PRAGMA busy_timeout = 30000");
  // The largest pages make the record tables of big corpora shallowest and
  // cheapest to write: a million records are stored about a fifth faster than
  // on 16 KB pages. This only takes effect on a new, empty file (older projects
  // keep theirs), and it must come before the cache size, which SQLite turns
  // into a number of pages.
  db_.exec("PRAGMA page_size = 65536");
  // The everyday cache: room for the pages a stage keeps returning to. Writing
  // a dataset's records raises it with the size of the project for as long
  // as the write lasts, since all of it counts in a stage's peak memory.
  db_.exec("PRAGMA cache_size = -65536");
}

void ProjectStore::_configurar_journal() {
  try {
    db_.exec("PRAGMA journal_mode = WAL");
    checkpoint_.assumir(db_, database_path_);
  } catch (const SqliteError&) {
    db_.exec("PRAGMA journal_mode = DELETE");
  }
}

ProjetoInfo ProjectStore::info() const {
  Object arquivo = ler_identidade(root_);
  auto identidade = [&](std::string_view chave, std::string_view padrao) {
    std::string v = membro(arquivo, chave);
    if (v.empty()) v = _meta(chave);
    return v.empty() ? std::string(padrao) : v;
  };
  ProjetoInfo i;
  i.project_id = identidade("project_id", "");
  i.name = identidade("name", root_.filename().string());
  i.created_at = identidade("created_at", "");
  i.app_version = identidade("app_version", APP_VERSION);
  i.description = membro(arquivo, "description");
  i.researcher = membro(arquivo, "researcher");
  std::string versao = _meta("schema_version");
  try {
    i.schema_version = versao.empty() ? SCHEMA_VERSION : std::stoll(versao);
  } catch (const std::exception&) {
    i.schema_version = SCHEMA_VERSION;
  }
  i.root = root_;
  return i;
}

std::string ProjectStore::_meta(std::string_view chave, std::string_view padrao) const {
  auto trava = travar();
  Statement s = db_.prepare("SELECT value FROM project_meta WHERE key = ?");
  s.bind(1, chave);
  if (!s.step()) return std::string(padrao);
  return s.column_text(0);
}

void ProjectStore::_definir_meta(std::string_view chave, const Value& valor) {
  auto trava = travar();
  Statement s = db_.prepare("INSERT OR REPLACE INTO project_meta(key, value) VALUES (?, ?)");
  s.bind(1, chave);
  s.bind(2, valor.is_text() ? valor.as_text() : json_armazenado(valor));
  s.run();
}

bool ProjectStore::is_demo() const { return _meta("demo_project") == "1"; }

bool ProjectStore::demo_read_only() const { return is_demo() && _meta("demo_read_only") == "1"; }

void ProjectStore::marcar_demonstracao(bool somente_leitura) {
  TransacaoProjeto t = transaction();
  _definir_meta("demo_project", "1");
  _definir_meta("demo_read_only", somente_leitura ? "1" : "0");
  t.commit();
}

void ProjectStore::_garantir_editavel() const {
  if (demo_read_only()) throw PermissionError(MSG_SOMENTE_LEITURA);
  _garantir_pasta_gravavel();
}

void ProjectStore::_garantir_pasta_gravavel() const {
  // Refused before any file is written into the folder, as its first write
  // to the database would be.
  if (somente_leitura_) throw SqliteError(mensagem_do_banco(SQLITE_READONLY, ""), SQLITE_READONLY);
}

void ProjectStore::close() {
  auto trava = travar();
  if (!db_.is_open()) return;
  if (db_.in_transaction()) db_.exec("COMMIT");
  checkpoint_.aguardar();
  // Closing copies what is left of the log into the file and flushes it.
  DescargaAntecipada descarga(database_path_);
  db_.close();
}

}  // namespace corvela
