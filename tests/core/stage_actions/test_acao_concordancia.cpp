// Writing a reading tool's table: a failed write leaves the previous file as
// it was and nothing beside it, and the project's own files are refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/arquivos.h"
#include "common/errors.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_concordancia.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Exports a one-row table and checks both the bytes of the destination and the contents of its
// folder, first around a write that fails and then for destinations that must be refused. Each
// check reads the file before and after the call, since an exception alone does not show that the
// old content survived.
RecordTable tabela(const std::string& palavra) {
  RecordTable t;
  t.set_column("palavra", {Value(palavra)});
  t.set_column("freq_alvo", {Value(int64_t{3})});
  return t;
}

// Directory iteration has no guaranteed order, so the names are sorted before they are compared.
std::vector<fs::path> arquivos_em(const fs::path& pasta) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(pasta)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(ExportarLeitura, FalhaDeixaOArquivoAnteriorIntacto) {
  const fs::path pasta = teste::nova_pasta("saida");
  const fs::path destino = pasta / "chave.xlsx";
  exportar_leitura(nullptr, std::nullopt, tabela("gato"), "palavras-chave", {}, destino);
  const std::string antes = ler_arquivo(destino);
  // A NUL cannot go into a worksheet: the writer refuses it midway.
  EXPECT_THROW(exportar_leitura(nullptr, std::nullopt, tabela(std::string("ga\0to", 5)), "palavras-chave", {}, destino),
               ValueError);
  EXPECT_EQ(ler_arquivo(destino), antes);
  // A partly written temporary file left beside the destination would show up as a second name.
  EXPECT_EQ(arquivos_em(pasta), std::vector<fs::path>{"chave.xlsx"});

  const fs::path csv = pasta / "chave.csv";
  exportar_leitura(nullptr, std::nullopt, tabela("gato"), "palavras-chave", {}, csv);
  // The CSV opens with the UTF-8 byte order mark, which spreadsheet programs use to detect the
  // encoding.
  EXPECT_EQ(ler_arquivo(csv), "\xEF\xBB\xBFpalavra,freq_alvo\ngato,3\n");
}

TEST(ExportarLeitura, RecusaExtensaoEArquivosDoProjeto) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Leitura");
  const std::string id = store->importar_dataframe(tabela("gato"), "t");
  const std::string identidade_antes = ler_arquivo(store->root() / "project.json");
  EXPECT_THROW(exportar_leitura(store.get(), id, tabela("x"), "colocações", {}, store->root() / "project.json"),
               ValueError);
  // This path lies in the exports folder, so what it tests is the .txt extension.
  EXPECT_THROW(exportar_leitura(store.get(), id, tabela("x"), "colocações", {}, store->root() / "exports" / "t.txt"),
               ValueError);
  EXPECT_EQ(ler_arquivo(store->root() / "project.json"), identidade_antes);
}
