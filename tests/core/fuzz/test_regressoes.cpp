// Every input the fuzz targets were seeded with or found a fault with, replayed
// through the same entry points: a reader returns or throws our Error, and
// nothing else escapes (an escaping exception or a crash fails the run).
#include <gtest/gtest.h>

#include <filesystem>

#include "../../../fuzz/alvo_leitura.h"
#include "common/arquivos.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

const fs::path kFuzz = fs::path(CORVELA_TEST_DATA_DIR) / ".." / ".." / "fuzz";

TEST(RegressoesDoFuzz, EveryKeptInputIsReadOrRefusedWithOurError) {
  size_t entradas = 0;
  for (const char* grupo : {"corpus", "regressoes"}) {
    for (const char* alvo : {"csv", "json", "xlsx", "xls", "restauracao"}) {
      fs::path pasta = kFuzz / grupo / alvo;
      if (!fs::is_directory(pasta)) continue;
      for (const auto& arquivo : fs::directory_iterator(pasta)) {
        SCOPED_TRACE(arquivo.path().string());
        EXPECT_NO_THROW(fuzz::ler_como(alvo, ler_arquivo(arquivo.path()), teste::nova_pasta(alvo)));
        ++entradas;
      }
    }
  }
  EXPECT_GT(entradas, 0u) << "the seed folders were not found at " << kFuzz;
}

}  // namespace
}  // namespace corvela
