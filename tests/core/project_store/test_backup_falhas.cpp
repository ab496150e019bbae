// Backups that fail or carry odd reasons never damage the backups already made.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "apoio_store.h"
#include "common/arquivos.h"
#include "common/celula.h"
#include "common/json_text.h"
#include "disco_cheio.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

// Sorted, so that listings taken before and after a failure can be compared whole, whatever order
// the file system returns.
std::vector<std::string> nomes_em(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// Keeps the low byte of each generator output. The fixed seed gives the same bytes on every run,
// and random bytes do not shrink under gzip.
void escrever_aleatorio(const fs::path& arquivo, size_t bytes) {
  std::mt19937 gerador(7);
  std::string dados(bytes, '\0');
  for (char& c : dados) c = static_cast<char>(gerador());
  escrever_arquivo(arquivo, dados);
}

}  // namespace

TEST(BackupMotivo, OMotivoEhApenasUmRotulo) {
  auto store = novo_projeto("Motivos");
  const fs::path pasta = store->root() / "backups";
  // A reason whose ".." was followed as a path could create an entry beside the project, so the
  // number of neighbours must be the same after all the backups.
  const size_t vizinhos = nomes_em(store->root().parent_path()).size();
  for (const std::string motivo : {"../../fora", "linha\nquebrada", "a/b", "pré-migração", "", "x/../../../tmp/y"}) {
    fs::path copia = store->criar_backup(motivo);
    EXPECT_EQ(copia.parent_path(), pasta) << motivo;
    std::string nome = copia.filename().string();
    EXPECT_EQ(nome.find_first_of("/\n"), std::string::npos) << nome;
    EXPECT_EQ(nome.find(".."), std::string::npos) << nome;
    fs::path pacote = fs::path(copia).replace_extension(".tar.gz");
    ASSERT_TRUE(fs::exists(pacote)) << nome;
  }
  EXPECT_EQ(nomes_em(store->root().parent_path()).size(), vizinhos);
  EXPECT_FALSE(fs::exists("/tmp/y.sqlite"));
  // The reason itself stays in the journal, exactly as given.
  std::vector<std::string> registrados;
  for (const Object& e : store->eventos())
    if (_texto(e.get("event")) == "backup criado")
      registrados.push_back(_texto(e.get("details").as_object().get("motivo")));
  EXPECT_EQ(registrados,
            (std::vector<std::string>{"../../fora", "linha\nquebrada", "a/b", "pré-migração", "", "x/../../../tmp/y"}));
}

TEST(BackupFalho, NaoDeixaArquivosNemApagaOsBons) {
  auto store = novo_projeto("Cheio");
  std::vector<std::string> textos(3000, "comentário com algum texto para ocupar páginas do banco");
  store->importar_dataframe(comentarios(textos), "Corpus");
  // Incompressible content makes the package larger than the database copy.
  escrever_aleatorio(store->root() / "exports" / "grande.bin", 8 << 20);
  const fs::path pasta = store->root() / "backups";
  std::vector<fs::path> bons = {store->criar_backup("bom"), store->criar_backup("bom")};
  const auto antes = nomes_em(pasta);
  // Two backups of three files each: .sqlite, .json and .tar.gz.
  ASSERT_EQ(antes.size(), 6u);
  const auto tamanho_banco = static_cast<rlim_t>(fs::file_size(bons[0]));

  struct Caso {
    const char* onde;
    // Half the database size stops the copy itself. One MiB above it lets the copy finish, but the
    // package holds 8 MiB of random data and goes over, provided the database stays below 7 MiB.
    rlim_t limite;
  } casos[] = {{"cópia do banco", tamanho_banco / 2}, {"pacote", tamanho_banco + (1 << 20)}};
  for (const auto& c : casos) {
    // Retention is 1 here while two good backups exist, so a failed attempt that still pruned old
    // backups would delete one. Repeating it also shows that leftovers do not build up.
    for (int i = 0; i < 12; ++i) {
      // Created anew for each attempt and gone before the folder is listed.
      DiscoCheio disco(c.limite);
      EXPECT_ANY_THROW(store->criar_backup("falha", 1)) << c.onde;
    }
    EXPECT_EQ(nomes_em(pasta), antes) << c.onde;
  }
  // Names alone do not prove the copies intact, so each is opened as a database and its 3000
  // imported records are counted.
  for (const auto& b : bons) EXPECT_EQ(contar(Database(b), "SELECT COUNT(*) FROM dataset_records"), 3000) << b;
}

TEST(BackupFalho, RetencaoContaSoBackupsCompletos) {
  auto store = novo_projeto("Incompletos");
  const fs::path pasta = store->root() / "backups";
  // No backup has been made yet, so the folder is created here for the planted file.
  fs::create_directories(pasta);
  // A copy without its package, as a failure of an earlier version left it.
  escrever_arquivo(pasta / "backup_20200101_000000_000000_manual.sqlite", "truncado");
  fs::path bom = store->criar_backup("bom");
  // Keeping 1 removes "bom", the older complete backup. The planted copy has no package, so it
  // neither takes up the single place nor gets deleted.
  fs::path novo = store->criar_backup("novo", 1);
  EXPECT_FALSE(fs::exists(bom));
  EXPECT_TRUE(fs::exists(novo));
  EXPECT_TRUE(fs::exists(pasta / "backup_20200101_000000_000000_manual.sqlite"));
}
