// An export or a report never overwrites a file the project owns.
#include <gtest/gtest.h>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/sqlite.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_relatorio.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

RecordTable corpus() {
  RecordTable t;
  t.set_column("comment_id", {Value("c1")});
  t.set_column("texto", {Value("A ciclovia nova")});
  return t;
}

// A missing file reads as empty text, so targets that don't exist yet can go through the same
// before and after comparison. It can't tell a missing file from an empty one.
std::string conteudo_ou_vazio(const fs::path& p) { return fs::exists(p) ? ler_arquivo(p) : ""; }

}  // namespace

TEST(SaidaDaEtapa, RecusaEscreverSobreArquivosDoProjeto) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  std::string origem = store->importar_dataframe(corpus(), "corpus");
  // Made before the targets are listed, so that the backups folder has a file to aim at; the loop
  // below keeps whichever entry comes last.
  store->criar_backup();
  const fs::path raiz = store->root();
  fs::path backup;
  for (const auto& e : fs::directory_iterator(raiz / "backups")) backup = e.path();
  fs::path fora = teste::nova_pasta("fora");
  // Two disguises for the project's files. Resolving the path reveals the symbolic link, but a
  // hard link has an ordinary path of its own and is recognised by the file's identity. A hard
  // link also needs both test folders on one volume.
  fs::create_symlink(raiz / "project.sqlite", fora / "atalho.csv");
  fs::create_hard_link(raiz / "project.json", fora / "vinculo.json");
  fs::create_directories(raiz / "sources");
  escrever_arquivo(raiz / "sources" / "copia.csv", "original");

  // The targets cover the database and its journal side files, the project's JSON, a path that
  // reaches the database through "..", the sources folder, a backup and the two links. novo.csv
  // doesn't exist: in sources, even a new file is refused.
  for (const fs::path& alvo :
       {raiz / "project.sqlite", raiz / "project.sqlite-wal", raiz / "project.sqlite-journal", raiz / "project.json",
        raiz / "exports" / ".." / "project.sqlite", raiz / "sources" / "copia.csv", raiz / "sources" / "novo.csv",
        backup, fora / "atalho.csv", fora / "vinculo.json"}) {
    std::string antes = conteudo_ou_vazio(alvo);
    try {
      // A try block is used instead of EXPECT_THROW so that the message can be checked as well as
      // the type. The line after the call is reached when the export was wrongly accepted.
      exportar_e_registrar(store.get(), corpus(), origem, "CSV", alvo);
      ADD_FAILURE() << "exportação aceita sobre " << alvo;
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find("pertence ao próprio projeto"), std::string::npos) << e.what();
    }
    EXPECT_THROW(gerar_relatorio_e_registrar(store.get(), alvo, {{"Título do estudo", {paragrafo_do_relatorio("T")}}}),
                 ValueError)
        << alvo;
    // Checked after both the export and the report were refused, so neither may have truncated or
    // created the target first.
    EXPECT_EQ(conteudo_ou_vazio(alvo), antes) << alvo;
  }
  // The database must still be readable and hold its record, beyond its file having the same
  // bytes.
  EXPECT_EQ(store->carregar_dataset(origem).rows(), 1u);
  EXPECT_EQ(ler_arquivo(raiz / "sources" / "copia.csv"), "original");

  // The project's own output folders and any folder outside stay open.
  for (const fs::path& alvo : {raiz / "exports" / "corpus.csv", fora / "corpus.csv", raiz / "project_copia.sqlite"})
    EXPECT_EQ(exportar_e_registrar(store.get(), corpus(), origem, "CSV", alvo).arquivo, alvo);
  // The report follows the same rule as the exports above: the path returned is the one asked for.
  EXPECT_EQ(gerar_relatorio_e_registrar(store.get(), raiz / "reports" / "r.docx",
                                        {{"Título do estudo", {paragrafo_do_relatorio("T")}}}),
            raiz / "reports" / "r.docx");
}

// The hash recorded for an export is the written file's, in every format.
TEST(SaidaDaEtapa, RegistraOHashDoArquivoEscrito) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  // A suggested category gives the codebook alone something to hold.
  RecordTable t = corpus();
  t.set_column("categoria_principal_ia", {Value("mobilidade")});
  std::string origem = store->importar_dataframe(t, "corpus");
  // The formats come from the program's own list, so a new one is tested without changing this
  // loop.
  for (const std::string& formato : FORMATOS_EXPORTACAO()) {
    fs::path destino = store->root() / "exports" / ("corpus" + extensao_do_formato(formato));
    exportar_e_registrar(store.get(), t, origem, formato, destino);
    Database db(store->root() / "project.sqlite");
    Statement s = db.prepare("SELECT file_hash FROM exports WHERE format = ?");
    s.bind(1, formato);
    ASSERT_TRUE(s.step()) << formato;
    // The file is hashed again from disk inside the loop, before the next format is written.
    // Formats sharing an extension would share a path here, and a later export would replace the
    // earlier file.
    EXPECT_EQ(s.column_text(0), hash_arquivo(destino)) << formato;
  }
}

// A refused workbook leaves the good export that was there, so its recorded hash still holds.
TEST(SaidaDaEtapa, ExcelRecusadoMantemAExportacaoRegistrada) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  std::string origem = store->importar_dataframe(corpus(), "corpus");
  fs::path destino = store->root() / "exports" / "corpus.xlsx";
  exportar_e_registrar(store.get(), corpus(), origem, "Excel", destino);
  RecordTable longo = corpus();
  // An Excel cell holds at most 32,767 characters, so 40,000 make the workbook impossible to
  // write.
  longo.set_column("texto", {Value(std::string(40000, 'a'))});
  EXPECT_THROW(exportar_e_registrar(store.get(), longo, origem, "Excel", destino), ValueError);
  Database db(store->root() / "project.sqlite");
  // The refused attempt adds no record, and the hash still matches the file from the first export.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM exports").as_int(), 1);
  EXPECT_EQ(db.scalar("SELECT file_hash FROM exports").as_text(), hash_arquivo(destino));
  // One entry in the folder means that no partial or temporary file was left beside the good
  // workbook.
  EXPECT_EQ(std::distance(fs::directory_iterator(destino.parent_path()), fs::directory_iterator()), 1);
}

// An Iramuteq export tells and records how many comments it left out, for
// having no text and for having no letter or digit.
TEST(SaidaDaEtapa, IramuteqRegistraOsTextosOmitidos) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  RecordTable t;
  t.set_column("comment_id", {Value("c1"), Value("c2"), Value("c3"), Value("c4")});
  // c1 is the one text to export. The blank c2 and the null c3 count as empty, and c4, which is
  // all dots, as having no letter or digit: 2 + 1 left out of 4.
  t.set_column("texto", {Value("A ciclovia nova"), Value(" \n "), Value(), Value("....")});
  std::string origem = store->importar_dataframe(t, "corpus");
  auto r = exportar_e_registrar(store.get(), t, origem, "Iramuteq", store->root() / "exports" / "corpus.txt");
  EXPECT_EQ(r.textos_vazios_omitidos, 2u);
  EXPECT_EQ(r.textos_sem_letras_omitidos, 1u);
  Database db(store->root() / "project.sqlite");
  // The project has a single export, so the query needs no filter.
  EXPECT_EQ(db.scalar("SELECT json_extract(parameters_json, '$.textos_vazios_omitidos') FROM exports").as_int(), 2);
  EXPECT_EQ(db.scalar("SELECT json_extract(parameters_json, '$.textos_sem_letras_omitidos') FROM exports").as_int(), 1);
}

// The formula protection is recorded with the CSV tables it changes, and only with them.
TEST(SaidaDaEtapa, ProtecaoContraFormulasFicaNosParametros) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  RecordTable t;
  t.set_column("texto", {Value("=1+1")});
  std::string origem = store->importar_dataframe(t, "corpus");
  // The first four rows pair each CSV format with protection on and off. The last three ask for
  // protection in formats that don't use it, where the parameter must be absent instead of
  // recorded as on.
  struct Caso {
    const char* formato;
    bool proteger;
    const char* registrado;  // json_extract of the parameter; "" when absent
    const char* celula;      // the text as the file holds it (CSV tables)
  } casos[] = {
      {"CSV", true, "1", "'=1+1"},
      {"CSV", false, "0", "=1+1"},
      {"QDA Miner Lite", true, "1", "'=1+1"},
      {"QDA Miner Lite", false, "0", "=1+1"},
      {"Excel", true, "", ""},
      {"JSON", true, "", ""},
      {"Iramuteq", true, "", ""},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.formato) + (c.proteger ? " protegido" : " livre"));
    // The running number gives each case its own file, corpus0, corpus1 and so on, even for
    // formats with the same extension. The query below finds the export by that name.
    fs::path destino = store->root() / "exports" / ("corpus" + std::to_string(n++) + extensao_do_formato(c.formato));
    exportar_e_registrar(store.get(), t, origem, c.formato, destino, {.proteger_formulas = c.proteger});
    Database db(store->root() / "project.sqlite");
    // json_extract gives NULL for a missing key and 1 or 0 for a JSON true or false; coalesce
    // turns the NULL into a text that can be compared like the others.
    Statement s = db.prepare(
        "SELECT coalesce(json_extract(parameters_json, '$.proteger_formulas'), '') FROM exports WHERE "
        "path_relative LIKE ?");
    s.bind(1, "%" + destino.filename().string());
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.column_text(0), c.registrado);
    if (*c.celula) {
      // The whole file is compared: the UTF-8 byte order mark, the header and the single cell.
      // With protection, =1+1 gains a leading apostrophe. A hex escape takes in every hex digit
      // after it, so a header starting with a letter from a to f couldn't follow the mark in the
      // same literal.
      EXPECT_EQ(ler_arquivo(destino), std::string("\xEF\xBB\xBFtexto\n") + c.celula + "\n");
    }
  }
}
