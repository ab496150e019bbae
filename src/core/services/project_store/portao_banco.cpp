// The objects a project's database may hold: those the program creates and
// those SQLite keeps for itself. A received database with a trigger or a view
// of its own would run its SQL inside the program's every write (dropping
// decisions, rewriting paths, never ending), and thousands of extra tables
// would make every open crawl, so such a database is refused before anything
// runs on it.
#include <sqlite3.h>

#include <map>
#include <string_view>

#include "common/errors.h"
#include "services/project_store/portao_projeto.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

namespace {

struct ObjetoProprio {
  std::string tipo, tabela, sql;
};

// The tables and indexes of a new project, as SQLite itself keeps their text.
const std::map<std::string, ObjetoProprio, std::less<>>& objetos_do_schema() {
  static const auto objetos = [] {
    Database db(":memory:");
    db.exec(store_interno::sql_do_schema());
    std::map<std::string, ObjetoProprio, std::less<>> r;
    Statement s = db.prepare("SELECT type, name, tbl_name, sql FROM sqlite_master");
    while (s.step()) r[s.column_text(1)] = {s.column_text(0), s.column_text(2), s.is_null(3) ? "" : s.column_text(3)};
    return r;
  }();
  return objetos;
}

// Tables SQLite creates by itself (AUTOINCREMENT, ANALYZE), with their text.
constexpr std::pair<std::string_view, std::string_view> TABELAS_DO_SQLITE[] = {
    {"sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
    {"sqlite_stat1", "CREATE TABLE sqlite_stat1(tbl,idx,stat)"},
    {"sqlite_stat4", "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"},
};

struct Objeto {
  std::string tipo, nome, tabela;
  std::optional<std::string> sql;
};

bool tabela_propria(const Objeto& o) {
  for (const auto& [nome, sql] : TABELAS_DO_SQLITE)
    if (o.nome == nome) return o.sql == sql;
  auto it = objetos_do_schema().find(o.nome);
  // A version-1 table differs in the columns added since: its kind is what counts.
  return it != objetos_do_schema().end() && it->second.tipo == "table" && o.tabela == o.nome && o.sql &&
         o.sql->starts_with("CREATE TABLE ");
}

bool indice_proprio(const Objeto& o) {
  // Those SQLite makes for a table's primary key and unique columns.
  if (o.nome.starts_with("sqlite_autoindex_"))
    return !o.sql && o.nome.starts_with("sqlite_autoindex_" + o.tabela + "_") && objetos_do_schema().count(o.tabela) &&
           objetos_do_schema().at(o.tabela).tipo == "table";
  auto it = objetos_do_schema().find(o.nome);
  return it != objetos_do_schema().end() && it->second.tipo == "index" && it->second.tabela == o.tabela &&
         o.sql == it->second.sql;
}

const store_interno::GatilhoProprio* gatilho_de_nome(const std::string& nome) {
  for (const auto& g : store_interno::gatilhos_proprios())
    if (nome == g.nome) return &g;
  return nullptr;
}

bool texto_do_gatilho(const store_interno::GatilhoProprio& g, const Objeto& o) {
  if (o.tabela != "dataset_records" || !o.sql) return false;
  if (*o.sql == g.sql) return true;
  for (const char* anterior : g.anteriores)
    if (*o.sql == anterior) return true;
  return false;
}

// A name as a message can show it: no control characters, not endless.
std::string nome_legivel(const std::string& nome) {
  std::string r;
  for (unsigned char c : nome.substr(0, 60)) r += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  if (nome.size() > 60) {
    while (!r.empty() && (static_cast<unsigned char>(r.back()) & 0xC0) == 0x80) r.pop_back();
    if (!r.empty() && static_cast<unsigned char>(r.back()) >= 0xC0) r.pop_back();
    r += "…";
  }
  return r;
}

std::string descrever(const Objeto& o, bool alterado) {
  static const std::map<std::string, std::string, std::less<>> tipos = {
      {"table", "tabela"}, {"index", "índice"}, {"trigger", "gatilho"}, {"view", "visão"}};
  auto it = tipos.find(o.tipo);
  std::string r = (it == tipos.end() ? nome_legivel(o.tipo) : it->second) + " " + nome_legivel(o.nome);
  return alterado ? r + " (com texto alterado)" : r;
}

}  // namespace

void recusar_objetos_estranhos(const Database& db) {
  std::vector<std::string> estranhos;
  bool identificada = false;
  Statement s = db.prepare("SELECT type, name, tbl_name, sql FROM sqlite_master");
  while (s.step()) {
    Objeto o{s.column_text(0), s.column_text(1), s.column_text(2),
             s.is_null(3) ? std::nullopt : std::optional<std::string>(s.column_text(3))};
    identificada = identificada || (o.tipo == "table" && o.nome == "project_meta");
    if (o.tipo == "table" && tabela_propria(o)) continue;
    if (o.tipo == "index" && indice_proprio(o)) continue;
    const store_interno::GatilhoProprio* g = o.tipo == "trigger" ? gatilho_de_nome(o.nome) : nullptr;
    if (g && texto_do_gatilho(*g, o)) continue;
    estranhos.push_back(descrever(o, g != nullptr));
  }
  // A database that is no project at all is refused as such by the compatibility check.
  if (estranhos.empty() || !identificada) return;
  constexpr size_t MOSTRADOS = 10;
  std::string lista;
  for (size_t i = 0; i < estranhos.size() && i < MOSTRADOS; ++i) lista += (i ? ", " : "") + estranhos[i];
  if (estranhos.size() > MOSTRADOS) lista += " e mais " + std::to_string(estranhos.size() - MOSTRADOS);
  throw ValueError(std::string("O projeto foi recusado: a base project.sqlite contém objetos que o ") + APP_NAME +
                   " não cria, e nenhum SQL de uma base recebida é executado: " + lista + ".");
}

void endurecer_conexao(Database& db) {
  sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

}  // namespace corvela
