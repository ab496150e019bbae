/*
 * Checks that a file written through a temporary one is either replaced whole or left as it was,
 * and that no temporary survives a failure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Counts every entry directly inside the folder, subfolders included, so a leftover temporary
// shows up as one too many.
size_t arquivos_em(const fs::path& pasta) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()));
}

}  // namespace

TEST(EscritaAtomica, SubstituiInteiroOuDeixaOAnterior) {
  auto pasta = teste::nova_pasta();
  fs::path destino = pasta / "saida.csv";
  escrever_arquivo_atomico(destino, "primeiro");
  escrever_arquivo_atomico(destino, "segundo");
  EXPECT_EQ(ler_arquivo(destino), "segundo");
  {
    // Only the temporary is written here; without confirmation the destination keeps its earlier
    // content.
    SaidaAtomica saida(destino);
    escrever_arquivo(saida.temporario(), "pela metade");
    EXPECT_TRUE(e_arquivo_parcial(saida.temporario()));
  }  // abandoned without confirmar: a failed writer
  EXPECT_EQ(ler_arquivo(destino), "segundo");
  EXPECT_EQ(arquivos_em(pasta), 1u);
}

TEST(EscritaAtomica, FalhaSemDeixarTemporario) {
  auto pasta = teste::nova_pasta();
  // A folder with the destination's name makes the replacement fail. It is also the single entry
  // counted below.
  fs::create_directories(pasta / "pasta_no_lugar");
  EXPECT_THROW(escrever_arquivo_atomico(pasta / "pasta_no_lugar", "x"), FileError);
  EXPECT_TRUE(fs::is_directory(pasta / "pasta_no_lugar"));
  EXPECT_EQ(arquivos_em(pasta), 1u);
  EXPECT_FALSE(e_arquivo_parcial(pasta / "relatorio.docx"));
}
