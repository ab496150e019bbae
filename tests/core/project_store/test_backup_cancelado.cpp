// What a cancelled backup or restore made is taken away, and nothing else.
#include <gtest/gtest.h>

#include <map>

#include "apoio_store.h"
#include "common/acompanhamento.h"
#include "common/errors.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

// One backup is three files with the same stem, so each extension is checked on both backups: gone
// for the discarded one, present for the one kept.
TEST(BackupCancelado, DescarteTiraSoOBackupIndicado) {
  auto store = novo_projeto("Descartar");
  store->importar_dataframe(comentarios({"um", "dois"}), "Corpus");
  const fs::path mantido = store->criar_backup("primeiro");
  const fs::path descartado = store->criar_backup("segundo");
  store->descartar_backup(descartado);
  for (const char* ext : {".sqlite", ".json", ".tar.gz"}) {
    EXPECT_FALSE(fs::exists(fs::path(descartado).replace_extension(ext))) << ext;
    EXPECT_TRUE(fs::exists(fs::path(mantido).replace_extension(ext))) << ext;
  }
  // Counted before the refused calls below, so it covers just the one successful discard.
  EXPECT_EQ(
      contar(conexao_externa(*store), "SELECT COUNT(*) FROM methodological_events WHERE event = 'backup descartado'"),
      1);

  // Only a backup of the project's own folder can be taken away.
  const fs::path fora = nova_pasta("fora") / "backup_x.sqlite";
  EXPECT_THROW(store->descartar_backup(fora), ValueError);
  // Being inside the project is not enough: project.sqlite lies in the root, not in backups/, and
  // must be refused and survive.
  EXPECT_THROW(store->descartar_backup(store->root() / "project.sqlite"), ValueError);
  EXPECT_TRUE(fs::exists(store->root() / "project.sqlite"));
}

TEST(BackupCancelado, RestauracaoCanceladaNaoDeixaPasta) {
  auto store = novo_projeto("Restaurar cancelado");
  const fs::path pacote = fs::path(store->criar_backup()).replace_extension(".tar.gz");
  const fs::path destino = nova_pasta("restauros_cancelados");
  auto cancelamento = novo_cancel_event();
  cancelamento->set();
  // With the event already set, the restore returns an empty path instead of throwing, unlike
  // criar_backup, which throws OperacaoCancelada in the test below.
  EXPECT_EQ(ProjectStore::restaurar_backup(pacote, destino, {cancelamento, {}, {}}), fs::path());
  EXPECT_TRUE(fs::is_empty(destino));

  // A copy finished before the cancel arrived is removed afterwards; another folder never is.
  const fs::path restaurada = ProjectStore::restaurar_backup(pacote, destino);
  // A sibling in the same destination folder, to show that lying under destino does not make a
  // folder removable.
  const fs::path vizinha = destino / "outra";
  fs::create_directories(vizinha);
  EXPECT_THROW(ProjectStore::descartar_restauracao(vizinha, destino), ValueError);
  ProjectStore::descartar_restauracao(restaurada, destino);
  EXPECT_FALSE(fs::exists(restaurada));
  EXPECT_TRUE(fs::exists(vizinha));
}

// A backup stopped while it copies the database or compresses the package
// leaves nothing in backups/ and journals nothing; uninterrupted, both steps
// report their bytes up to the total.
TEST(BackupCancelado, ParadoNoMeioNaoDeixaNada) {
  for (const char* passo : {PASSO_COPIA_DO_BANCO, PASSO_COMPACTACAO}) {
    SCOPED_TRACE(passo);
    auto store = novo_projeto("Parar backup");
    store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
    // Taken after the import, so that any events journaled up to here are part of the baseline and
    // only the stopped backup could change the count.
    const int64_t eventos = contar(conexao_externa(*store), "SELECT COUNT(*) FROM methodological_events");
    auto cancelamento = novo_cancel_event();
    // Cancels from within the progress callback, once the chosen step has reported some bytes. The
    // stop therefore falls in the middle of that step and not before it starts.
    Acompanhamento a{cancelamento,
                     [&](size_t feitos, size_t, const std::string& relatado) {
                       if (relatado == passo && feitos > 0) cancelamento->set();
                     },
                     {}};
    EXPECT_THROW(store->criar_backup("manual", 10, a), OperacaoCancelada);
    // Shows that the chosen step did report progress; without it, the loop could pass without
    // having stopped where intended.
    ASSERT_TRUE(cancelamento->is_set());
    // backups/ may not exist at this point. With an error code the iterator becomes the end
    // iterator instead of throwing, and the loop runs zero times.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(store->root() / "backups", ec))
      ADD_FAILURE() << "left behind: " << e.path().filename();
    EXPECT_EQ(contar(conexao_externa(*store), "SELECT COUNT(*) FROM methodological_events"), eventos);
  }
}

// The map keeps the last report of each step, while the callback checks that progress never goes
// back or passes the total. At the end, done must equal total for both steps.
TEST(BackupCancelado, SemCancelarCadaPassoChegaAoTotal) {
  auto store = novo_projeto("Backup acompanhado");
  store->importar_dataframe(comentarios({"um", "dois"}), "Corpus");
  std::map<std::string, std::pair<size_t, size_t>> ultimo;
  Acompanhamento a{novo_cancel_event(),
                   [&](size_t feitos, size_t total, const std::string& passo) {
                     EXPECT_LE(feitos, total) << passo;
                     if (ultimo.count(passo)) {
                       EXPECT_GE(feitos, ultimo[passo].first) << passo;
                     }
                     ultimo[passo] = {feitos, total};
                   },
                   {}};
  const fs::path copia = store->criar_backup("manual", 10, a);
  EXPECT_TRUE(fs::exists(fs::path(copia).replace_extension(".tar.gz")));
  for (const char* passo : {PASSO_COPIA_DO_BANCO, PASSO_COMPACTACAO}) {
    // ASSERT rather than EXPECT, because operator[] below would insert a {0, 0} pair for a step
    // that was never reported.
    ASSERT_TRUE(ultimo.count(passo)) << passo;
    EXPECT_GT(ultimo[passo].second, 0u) << passo;
    EXPECT_EQ(ultimo[passo].first, ultimo[passo].second) << passo;
  }
  // The package holds the database copy: its bytes are at least the database's.
  EXPECT_GE(ultimo[PASSO_COMPACTACAO].second, ultimo[PASSO_COPIA_DO_BANCO].second);
}

TEST(BackupCancelado, RestauracaoRelataOsBytesDoPacote) {
  auto store = novo_projeto("Restaurar acompanhado");
  const fs::path pacote = fs::path(store->criar_backup()).replace_extension(".tar.gz");
  std::pair<size_t, size_t> ultimo;
  // The first field is empty, so this restore has no cancel event, only a progress callback.
  const fs::path restaurada =
      ProjectStore::restaurar_backup(pacote, nova_pasta("restauros"),
                                     {{},
                                      [&](size_t feitos, size_t total, const std::string& passo) {
                                        EXPECT_EQ(passo, PASSO_EXTRACAO);
                                        ultimo = {feitos, total};
                                      },
                                      {}});
  EXPECT_TRUE(fs::exists(restaurada / "project.sqlite"));
  // Progress is measured in bytes of the compressed package, not of the extracted files, so the
  // total is the package's size on disk.
  EXPECT_EQ(ultimo.second, fs::file_size(pacote));
  EXPECT_EQ(ultimo.first, ultimo.second);
}

TEST(BackupCancelado, RestauracaoCanceladaDuranteAExtracaoNaoDeixaPasta) {
  auto store = novo_projeto("Restaurar parado");
  const fs::path pacote = fs::path(store->criar_backup()).replace_extension(".tar.gz");
  const fs::path destino = nova_pasta("restauros_parados");
  auto cancelamento = novo_cancel_event();
  const fs::path restaurada = ProjectStore::restaurar_backup(
      pacote, destino, {cancelamento, [&](size_t, size_t, const std::string&) { cancelamento->set(); }, {}});
  EXPECT_TRUE(cancelamento->is_set());
  EXPECT_EQ(restaurada, fs::path());
  EXPECT_TRUE(fs::is_empty(destino));
}
