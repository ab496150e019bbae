// Schema of a new project, the compatibility check, the version-1 migration
// and the integrity validation.
#include <gtest/gtest.h>

#include <fstream>

#include "apoio_store.h"
#include "common/arquivos.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "mensagem_de_erro.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

// Returns a text in either case, so a project that opens by mistake shows up as "(aberto)" against
// the expected refusal. Only ValueError is caught; an error of another type escapes and fails the
// test.
std::string recusa_ao_abrir(const fs::path& raiz) {
  try {
    ProjectStore::open(raiz);
  } catch (const ValueError& e) {
    return e.what();
  }
  return "(aberto)";
}

// A closed project whose database the test then edits with its own connection.
fs::path projeto_fechado(const std::string& nome) {
  auto store = novo_projeto(nome);
  store->importar_dataframe(comentarios({"um", "dois"}), "Corpus");
  fs::path raiz = store->root();
  // Closed before the path is handed out, so the test's own connection edits a database that no
  // store is holding.
  store->close();
  return raiz;
}

}  // namespace

TEST(Schema, ProjetoNovo) {
  auto store = novo_projeto("Schema");
  Database db = conexao_externa(*store);
  std::vector<std::string> tabelas, indices;
  Statement t = db.prepare("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
  while (t.step()) tabelas.push_back(t.column_text(0));
  EXPECT_EQ(tabelas, (std::vector<std::string>{"ai_analyses", "dataset_lineage", "dataset_records", "datasets",
                                               "dictionary_terms", "dictionary_versions", "exports", "human_decisions",
                                               "methodological_events", "processing_runs", "project_meta",
                                               "schema_migrations", "sources"}));
  // The prefix leaves out the indexes SQLite makes by itself for keys, which are named
  // sqlite_autoindex_.
  Statement i = db.prepare("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%' ORDER BY name");
  while (i.step()) indices.push_back(i.column_text(0));
  EXPECT_EQ(indices,
            (std::vector<std::string>{"idx_datasets_created", "idx_dictionary_terms_term", "idx_events_created",
                                      "idx_lineage_child", "idx_records_comment", "idx_records_dataset_order"}));
  std::map<std::string, std::string> meta;
  Statement m = db.prepare("SELECT key, value FROM project_meta");
  while (m.step()) meta[m.column_text(0)] = m.column_text(1);
  EXPECT_EQ(meta.size(), 12u);
  // The key of the authors' pseudonyms is made with the project.
  EXPECT_EQ(meta["segredo_pseudonimos"].size(), 64u);
  EXPECT_EQ(meta["schema_version"], "2");
  EXPECT_EQ(meta["last_screen"], "Visão geral");
  EXPECT_EQ(meta["filters"], "{}");
  EXPECT_EQ(meta["active_dataset_id"], "");
  EXPECT_EQ(meta["researcher"], "Ana");
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM schema_migrations WHERE version = 2 AND checksum = 'schema-v2'"), 1);
  // A new project starts at version 2 and records that single row. It does not pass through
  // version 1.
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM schema_migrations"), 1);
}

TEST(Schema, RecusasDeCompatibilidade) {
  fs::path vazia = nova_pasta("vazia");
  // The connection is a temporary and closes at the end of this statement, before the opening is
  // tried.
  Database(vazia / "project.sqlite").exec("CREATE TABLE x(a)");
  EXPECT_EQ(recusa_ao_abrir(vazia), "A base SQLite não possui a identificação de um projeto Corvela Lab.");

  fs::path sem_tabelas = projeto_fechado("SemTabelas");
  {
    Database db(sem_tabelas / "project.sqlite");
    // Dropped in the reverse of the order in which the message lists them, which shows that the
    // list is sorted by name.
    db.exec("DROP TABLE exports; DROP TABLE ai_analyses;");
  }
  EXPECT_EQ(recusa_ao_abrir(sem_tabelas), "O projeto está incompleto; tabelas ausentes: ai_analyses, exports.");

  fs::path sem_colunas = projeto_fechado("SemColunas");
  {
    Database db(sem_colunas / "project.sqlite");
    db.exec("ALTER TABLE datasets DROP COLUMN origin; ALTER TABLE datasets DROP COLUMN stage;");
  }
  EXPECT_EQ(recusa_ao_abrir(sem_colunas), "O projeto está incompleto; colunas ausentes em datasets: origin, stage.");

  fs::path sem_versao = projeto_fechado("SemVersao");
  // A missing version is read as 0, which has no migration path, and is not taken for the current
  // one.
  Database(sem_versao / "project.sqlite").exec("DELETE FROM project_meta WHERE key = 'schema_version'");
  EXPECT_EQ(recusa_ao_abrir(sem_versao), "Não há migração segura definida para schema_version 0.");
}

TEST(Schema, VersaoFuturaFicaIntocada) {
  fs::path raiz = projeto_fechado("Futuro");
  {
    Database db(raiz / "project.sqlite");
    // Switched before the version is edited, so that the change ends up in the main file and not
    // in a write-ahead log. The byte comparison below reads only that file.
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("UPDATE project_meta SET value = '3' WHERE key = 'schema_version'");
  }
  std::string antes = ler_arquivo(raiz / "project.sqlite");
  EXPECT_EQ(recusa_ao_abrir(raiz), "Este projeto usa schema_version 3, mas esta versão suporta até 2.");
  EXPECT_EQ(ler_arquivo(raiz / "project.sqlite"), antes);
  // WAL mode is kept in the file itself, so a switch made while opening would still be visible to
  // this new connection.
  EXPECT_EQ(Database(raiz / "project.sqlite").scalar("PRAGMA journal_mode").as_text(), "delete");
}

TEST(Schema, MigraVersaoUmComCopiaDeSeguranca) {
  auto store = novo_projeto("Legado");
  std::string dataset = store->importar_dataframe(comentarios({"um", "dois"}), "Corpus");
  fs::path raiz = store->root();
  store->close();
  std::string hash;
  {
    Database db(raiz / "project.sqlite");
    // Read before the column is dropped, to compare with the value the migration has to work out
    // again.
    hash = db.scalar("SELECT content_hash FROM datasets").as_text();
    // From here to the insert into schema_migrations, the current database is taken back to the
    // shape of version 1: three columns fewer, the old version number and the old migration row.
    db.exec("ALTER TABLE sources DROP COLUMN mapping_json");
    db.exec("ALTER TABLE datasets DROP COLUMN content_hash");
    db.exec("ALTER TABLE processing_runs DROP COLUMN app_version");
    db.exec("UPDATE project_meta SET value = '1' WHERE key = 'schema_version'");
    db.exec("DELETE FROM schema_migrations");
    db.exec("INSERT INTO schema_migrations VALUES (1, '2020-01-01T00:00:00+00:00', 'schema-v1')");
    // A run from before app_version existed. After the migration it must read "0.3", not null.
    db.exec(
        "INSERT INTO processing_runs(run_id, operation, parameters_json, status, created_at) "
        "VALUES ('r1', 'x', '{}', 'concluído', '2020')");
  }
  Object json = ler_json(ler_arquivo(raiz / "project.json")).as_object();
  // The identity file states the version as well, so it is set back too. The migration has to
  // bring both to 2.
  json.set("schema_version", 1);
  escrever_arquivo(raiz / "project.json", json_legivel(json));

  auto aberto = ProjectStore::open(raiz);
  EXPECT_EQ(aberto->info().schema_version, 2);
  EXPECT_NO_THROW(aberto->carregar_dataset(dataset));
  aberto->close();
  EXPECT_EQ(ler_json(ler_arquivo(raiz / "project.json"))["schema_version"].as_int(), 2);
  std::vector<fs::path> copias;
  for (const auto& e : fs::directory_iterator(raiz / "backups")) copias.push_back(e.path());
  ASSERT_EQ(copias.size(), 1u);
  EXPECT_TRUE(copias[0].filename().string().starts_with("pre_migracao_v1_"));
  {
    Database db(raiz / "project.sqlite");
    // The hash was gone from the file, so an equal value means it was computed again from the
    // stored records.
    EXPECT_EQ(db.scalar("SELECT content_hash FROM datasets").as_text(), hash);
    EXPECT_EQ(db.scalar("SELECT app_version FROM processing_runs").as_text(), "0.3");
    EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM schema_migrations"), 2);
    Statement ev = db.prepare(
        "SELECT details_json, dataset_id IS NULL FROM methodological_events "
        "WHERE event = 'migração de schema'");
    ASSERT_TRUE(ev.step());
    Value detalhes = ler_json(ev.column_view(0));
    EXPECT_EQ(detalhes["de"].as_int(), 1);
    EXPECT_EQ(detalhes["para"].as_int(), 2);
    // The event records the copy's path relative to the project's folder, and it must be the very
    // file found in backups.
    EXPECT_EQ(detalhes["backup"].as_text(), "backups/" + copias[0].filename().string());
    EXPECT_EQ(ev.column_int(1), 1);
    // The migration is recorded by exactly one event.
    EXPECT_FALSE(ev.step());
    // The safety copy is the database as it was before.
    EXPECT_EQ(Database(copias[0]).scalar("SELECT value FROM project_meta WHERE key='schema_version'").as_text(), "1");
  }
  // Opening the migrated project again must change none of this: there is still one copy and one
  // event.
  ProjectStore::open(raiz)->close();
  EXPECT_EQ(std::distance(fs::directory_iterator(raiz / "backups"), fs::directory_iterator()), 1);
  EXPECT_EQ(contar(Database(raiz / "project.sqlite"),
                   "SELECT COUNT(*) FROM methodological_events WHERE event = 'migração de schema'"),
            1);
}

TEST(Schema, ReferenciaEstrangeiraQuebradaRecusada) {
  fs::path raiz = projeto_fechado("Quebrado");
  {
    Database db(raiz / "project.sqlite");
    // Names a dataset that is not in datasets. Foreign keys are not enforced on this connection,
    // so the row goes in and the broken reference is left for the opening to find.
    db.exec(
        "INSERT INTO dataset_records(dataset_id, record_id, source_record_id, row_order, payload_json) "
        "VALUES ('fantasma', 'r', 'r', 0, '{}')");
  }
  EXPECT_EQ(recusa_ao_abrir(raiz),
            "A base possui referências estrangeiras inválidas e não pode ser aberta sem auditoria.");
}

namespace {

// Overwrites the first page of a table's b-tree with bytes that are no page.
void danificar_tabela(const fs::path& raiz, const std::string& tabela) {
  int64_t pagina = 0, tamanho = 0;
  {
    Database db(raiz / "project.sqlite");
    // The table's root page is looked up because its number depends on how the database was built.
    Statement s = db.prepare("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?");
    s.bind(1, tabela);
    ASSERT_TRUE(s.step());
    pagina = s.column_int(0);
    tamanho = db.scalar("PRAGMA page_size").as_int();
  }
  // Opened for reading and writing together, which keeps the existing content; with out alone the
  // file would be cut to nothing. The connection above is closed by then.
  std::fstream f(raiz / "project.sqlite", std::ios::in | std::ios::out | std::ios::binary);
  // SQLite numbers pages from 1. With pages of 4096 bytes, page 5 starts at (5 - 1) * 4096 =
  // 16384.
  f.seekp((pagina - 1) * tamanho);
  // A b-tree page starts with a byte giving its type, and 0xff is none of the valid ones.
  std::string lixo(static_cast<size_t>(tamanho), '\xff');
  f.write(lixo.data(), static_cast<std::streamsize>(lixo.size()));
}

}  // namespace

TEST(Schema, PaginaDanificadaRecusadaAoAbrirOuNaVerificacaoCompleta) {
  fs::path pequena = projeto_fechado("Fontes");
  // Damage to sources is noticed on opening, unlike damage to the records below.
  danificar_tabela(pequena, "sources");
  EXPECT_TRUE(recusa_ao_abrir(pequena).starts_with("A integridade SQLite não foi confirmada: ")) << pequena;

  // The records' pages are not read when opening; the full check finds them.
  fs::path registros = projeto_fechado("Registros");
  danificar_tabela(registros, "dataset_records");
  auto store = ProjectStore::open(registros);
  // Only the start of the message is compared, since the rest comes from the integrity check and
  // depends on the damage.
  EXPECT_TRUE(mensagem_de_erro<ValueError>([&] {
                store->verificar_integridade();
              }).starts_with("A integridade SQLite não foi confirmada: "));
}
