// What a cancelled backup or restore made is taken away, and nothing else.
#include <gtest/gtest.h>

#include "apoio_store.h"
#include "common/errors.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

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
  EXPECT_EQ(
      contar(conexao_externa(*store), "SELECT COUNT(*) FROM methodological_events WHERE event = 'backup descartado'"),
      1);

  // Only a backup of the project's own folder can be taken away.
  const fs::path fora = nova_pasta("fora") / "backup_x.sqlite";
  EXPECT_THROW(store->descartar_backup(fora), ValueError);
  EXPECT_THROW(store->descartar_backup(store->root() / "project.sqlite"), ValueError);
  EXPECT_TRUE(fs::exists(store->root() / "project.sqlite"));
}

TEST(BackupCancelado, RestauracaoCanceladaNaoDeixaPasta) {
  auto store = novo_projeto("Restaurar cancelado");
  const fs::path pacote = fs::path(store->criar_backup()).replace_extension(".tar.gz");
  const fs::path destino = nova_pasta("restauros_cancelados");
  auto cancelamento = novo_cancel_event();
  cancelamento->set();
  EXPECT_EQ(ProjectStore::restaurar_backup(pacote, destino, cancelamento), fs::path());
  EXPECT_TRUE(fs::is_empty(destino));

  // A copy finished before the cancel arrived is removed afterwards; another folder never is.
  const fs::path restaurada = ProjectStore::restaurar_backup(pacote, destino);
  const fs::path vizinha = destino / "outra";
  fs::create_directories(vizinha);
  EXPECT_THROW(ProjectStore::descartar_restauracao(vizinha, destino), ValueError);
  ProjectStore::descartar_restauracao(restaurada, destino);
  EXPECT_FALSE(fs::exists(restaurada));
  EXPECT_TRUE(fs::exists(vizinha));
}
