// The dictionary as the screen keeps it: read from a file into three text
// columns and written to a CSV or XLSX copy.
#include <gtest/gtest.h>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/sqlite.h"
#include "platform/xlsx_reader.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_dicionario.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Loads dictionaries from several file formats, writes copies of them and saves them as project
// versions, checking that the terms end up in the same three text columns. The helper flattens a
// row into text, so nulls and numbers can be compared with plain strings. The last test follows a
// dictionary in another format from reading to saving, where the version and the source file it
// came from must be stored together or not at all.
std::vector<std::string> linha(const RecordTable& t, size_t i) {
  std::vector<std::string> celulas;
  for (const Column& c : t.columns()) celulas.push_back(_texto(c.cells.at(i)));
  return celulas;
}

}  // namespace

TEST(DicionarioDaTela, ArquivoViraTresColunasDeTexto) {
  const fs::path pasta = teste::nova_pasta("dic");
  struct Caso {
    const char* conteudo;
    std::vector<std::string> primeira;
  };
  // The cases cover reordered columns with an extra one dropped and a missing observação left
  // empty, a null category and a number turned into text, and JSON lines as input.
  const std::pair<const char*, Caso> casos[] = {
      {"sem_observacao.csv", {"termo,extra,categoria\nvacina,x,saúde\n", {"saúde", "vacina", ""}}},
      {"nulos.csv", {"categoria,termo,observação\n,12,\n", {"", "12", ""}}},
      {"linhas.jsonl",
       {"{\"categoria\": \"educação\", \"termo\": \"escola\", \"observação\": \"nota\"}\n",
        {"educação", "escola", "nota"}}},
  };
  for (const auto& [nome, caso] : casos) {
    escrever_arquivo(pasta / nome, caso.conteudo);
    RecordTable t = carregar_dicionario(pasta / nome);
    EXPECT_EQ(t.column_names(), (std::vector<std::string>{"categoria", "termo", "observação"})) << nome;
    EXPECT_EQ(linha(t, 0), caso.primeira) << nome;
  }

  escrever_arquivo(pasta / "ingles.csv", "category,term\nhealth,vaccine\n");
  // The exact message is compared because it tells the user which columns the file needs.
  try {
    carregar_dicionario(pasta / "ingles.csv");
    ADD_FAILURE() << "aceito sem categoria e termo";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "O arquivo precisa conter as colunas categoria e termo.");
  }
}

TEST(DicionarioDaTela, CopiaEmCsvOuXlsxPeloNomeENuncaSobreOProjeto) {
  const fs::path pasta = teste::nova_pasta("copia");
  RecordTable t = termos_do_dicionario(RecordTable::from_records(
      {Object{{"categoria", "saúde"}, {"termo", "vacina"}}, Object{{"categoria", ""}, {"termo", "ônibus"}}}));

  const fs::path csv = escrever_dicionario(nullptr, t, pasta / "Dic.CSV");
  // The extension is matched without regard to case, and the name given is kept as it was.
  EXPECT_EQ(csv, pasta / "Dic.CSV");
  // A row with no category is written as well, so unfinished terms are not lost in the copy.
  EXPECT_EQ(ler_arquivo(csv),
            "\xef\xbb\xbf"
            "categoria,termo,observação\nsaúde,vacina,\n,ônibus,\n");

  const fs::path xlsx = escrever_dicionario(nullptr, t, pasta / "sem_extensao");
  // With no extension the copy becomes a workbook, and the returned path is the one really
  // written.
  EXPECT_EQ(xlsx, pasta / "sem_extensao.xlsx");
  // The workbook is read back through the same normalisation, so its empty cells compare as empty
  // text.
  RecordTable lida = termos_do_dicionario(ler_xlsx(xlsx));
  ASSERT_EQ(lida.rows(), 2u);
  EXPECT_EQ(linha(lida, 1), (std::vector<std::string>{"", "ônibus", ""}));

  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  EXPECT_THROW(escrever_dicionario(store.get(), t, store->root() / "project.json"), ValueError);
}

TEST(DicionarioDaTela, OutroFormatoViraVersaoComSuaFonte) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Dicionários", "", "Ana");
  DicionarioCarregado dic = carregar_dicionario_descrito(teste::caminho_dado_teste("dicionarios/temas.dic"));
  // leitura is filled only for formats that need converting; the plain CSV further down leaves it
  // unset, and that decides whether a source is recorded.
  ASSERT_TRUE(dic.leitura);
  EXPECT_EQ(dic.termos.column_names(), (std::vector<std::string>{"categoria", "termo", "observação"}));
  EXPECT_NE(dic.descricao.find("1 com curinga"), std::string::npos);
  const std::string id = salvar_dicionario_com_fonte(*store, dic.termos, "Importado", &dic);
  EXPECT_EQ(store->dicionario_ativo_info().get("dictionary_id").as_text(), id);

  Database db(store->database_path());
  Statement s = db.prepare("SELECT kind, metadata_json, path FROM sources");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0), "dicionário temático");
  const Object meta = ler_json(s.column_text(1)).as_object();
  EXPECT_EQ(meta.get("formato").as_text(), "LIWC (.dic)");
  EXPECT_EQ(meta.get("curingas").as_int(), 1);
  // The source's metadata names the version made from it, which ties the two records together.
  EXPECT_EQ(meta.get("dictionary_id").as_text(), id);
  // The stored path is relative to the project root, and the copy must match the original byte for
  // byte.
  EXPECT_EQ(ler_arquivo(store->root() / s.column_text(2)), teste::dado_teste("dicionarios/temas.dic"));
  EXPECT_FALSE(s.step());

  // A file gone before the save leaves neither the version nor the source.
  const fs::path copia = teste::nova_pasta("some") / "temas.dic";
  // Works on a copy, because the file is deleted next and the shared test data must stay.
  fs::copy_file(teste::caminho_dado_teste("dicionarios/temas.dic"), copia);
  DicionarioCarregado sumido = carregar_dicionario_descrito(copia);
  fs::remove(copia);
  // The terms are already in memory, but the save also needs the file to store it as the source,
  // so it fails as a whole.
  EXPECT_THROW(salvar_dicionario_com_fonte(*store, sumido.termos, "Sumido", &sumido), FileNotFoundError);
  EXPECT_EQ(store->dicionario_ativo_info().get("dictionary_id").as_text(), id);
  // Still the single version from the first save, which also remains the active one.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM dictionary_versions").as_int(), 1);

  // A table read the usual way records no source of its own.
  const fs::path csv = teste::nova_pasta("csv") / "d.csv";
  escrever_arquivo(csv, "categoria,termo\nsaúde,vacina\n");
  DicionarioCarregado tabela = carregar_dicionario_descrito(csv);
  EXPECT_FALSE(tabela.leitura);
  salvar_dicionario_com_fonte(*store, tabela.termos, "Tabela", &tabela);
  // The count stays at 1, the source of the first import, although this save made a new version.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sources").as_int(), 1);
}
