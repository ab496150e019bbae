// The collection stage's view of playlist checkpoints: which ones a later run may resume.
#include <gtest/gtest.h>

#include <thread>

#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_coleta.h"
#include "test_env.h"

using namespace corvela;

// Saves six checkpoints one after another and checks which of them checkpoints_retomaveis offers,
// newest first and optionally for one playlist. The ids are collected in save order, so the
// expected lists can be written as indexes into casos. A playlist with no checkpoints and a null
// store both give an empty list.
TEST(CheckpointsRetomaveis, SoOsEstadosRetomaveisDoMaisNovoAoMaisAntigoFiltradosPorPlaylist) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Coleta", "", "Ana");
  struct Caso {
    const char* playlist;
    const char* estado;
  };
  const Caso casos[] = {{"PLprimeira01", "erro"},         {"PLprimeira01", "concluida"},
                        {"PLsegunda001", "cancelada"},    {"PLprimeira01", "limite_cota"},
                        {"PLsegunda001", "em andamento"}, {"PLprimeira01", "estado_desconhecido"}};
  std::vector<std::string> ids;
  for (const Caso& c : casos) {
    ids.push_back(store->salvar_checkpoint_coleta(Object{{"playlist_id", c.playlist}, {"estado", c.estado}}));
    // Order is by the save stamp, which has microseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  auto identificadores = [](const std::vector<Object>& lista) {
    std::vector<std::string> v;
    for (const Object& cp : lista) v.push_back(cp.get("checkpoint_id").as_text());
    return v;
  };
  // Indexes 1 (concluida) and 5 (estado_desconhecido) drop out. A state the code does not know is
  // therefore left out, even though it is the newest checkpoint of the six.
  EXPECT_EQ(identificadores(checkpoints_retomaveis(store.get())),
            (std::vector<std::string>{ids[4], ids[3], ids[2], ids[0]}));
  EXPECT_EQ(identificadores(checkpoints_retomaveis(store.get(), "PLprimeira01")),
            (std::vector<std::string>{ids[3], ids[0]}));
  EXPECT_TRUE(checkpoints_retomaveis(store.get(), "PLoutra00001").empty());
  EXPECT_TRUE(checkpoints_retomaveis(nullptr, "PLprimeira01").empty());
}
