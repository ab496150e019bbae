// A backup package larger than one gzip member: read by gzip and GNU tar as a
// plain .tar.gz, and restored with every byte of the project.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "apoio_store.h"
#include "common/arquivos.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

std::string saida_de(const std::string& comando) {
  std::string s;
  FILE* p = ::popen(comando.c_str(), "r");
  if (!p) return s;
  char bloco[4096];
  size_t n;
  while ((n = std::fread(bloco, 1, sizeof bloco, p)) > 0) s.append(bloco, n);
  return ::pclose(p) == 0 ? s : "FALHOU: " + s;
}

// Bytes that barely compress, so the package spans several members.
std::string ruido(size_t tamanho) {
  std::mt19937 gerador(11);
  std::string s(tamanho, '\0');
  for (char& c : s) c = static_cast<char>(gerador() % 64 + 32);
  return s;
}

}  // namespace

TEST(BackupPacote, LidoPorGzipETarERestauradoPorInteiro) {
  auto store = novo_projeto("Pacote grande");
  std::string dataset = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  const std::string grande = ruido(size_t{12} << 20);
  escrever_arquivo(store->root() / "exports" / "grande.txt", grande);
  fs::path pacote = fs::path(store->criar_backup()).replace_extension(".tar.gz");
  const std::string p = "'" + pacote.string() + "'";

  EXPECT_EQ(saida_de("gzip -t " + p + " 2>&1 && echo ok"), "ok\n");
  EXPECT_EQ(saida_de("tar -tzf " + p),
            "project.sqlite\nproject.json\nsources/\nexports/\nexports/grande.txt\nreports/\nbackup_manifest.json\n");
  // More than one member: the last trailer counts only the last member's bytes.
  EXPECT_LT(std::stoull(saida_de("tail -c4 " + p + " | od -An -tu4")), grande.size());

  fs::path restaurado = ProjectStore::restaurar_backup(pacote, nova_pasta("restauros"));
  EXPECT_EQ(ler_arquivo(restaurado / "exports" / "grande.txt"), grande);
  EXPECT_EQ(ProjectStore::open(restaurado)->carregar_dataset(dataset).rows(), 3u);
}
