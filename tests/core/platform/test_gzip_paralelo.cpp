// Gzip members compressed in parallel: one stream for gzip, byte for byte the
// input, a full disk reported, and an abandoned writer that never hangs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "common/errors.h"
#include "platform/gzip_paralelo.h"
#include "test_env.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

std::string ler(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Words drawn at random: compressible, and never the same block twice.
std::string texto(size_t tamanho) {
  const char* palavras[] = {"comentário ", "vídeo ", "canal ", "resposta ", "curtida ", "\n"};
  std::mt19937 gerador(7);
  std::string s;
  while (s.size() < tamanho) s += palavras[gerador() % 6];
  s.resize(tamanho);
  return s;
}

uint32_t tamanho_no_ultimo_trailer(const std::string& gz) {
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= uint32_t(static_cast<unsigned char>(gz[gz.size() - 4 + i])) << (8 * i);
  return n;
}

}  // namespace

TEST(GzipParalelo, MembrosConcatenadosSaoUmFluxoGzip) {
  fs::path pasta = nova_pasta("gzip");
  struct Caso {
    size_t tamanho;
    size_t escrita;  // bytes per call, so members are filled across calls
  };
  for (Caso c : {Caso{0, 1}, Caso{1000, 1000}, Caso{(size_t{3} << 20) + 100, 70000}}) {
    SCOPED_TRACE(c.tamanho);
    const std::string entrada = texto(c.tamanho);
    fs::path gz = pasta / "saida.gz";
    GzipParalelo saida(gz, 9, 256 << 10);
    for (size_t i = 0; i < entrada.size(); i += c.escrita)
      saida.escrever(entrada.data() + i, std::min(c.escrita, entrada.size() - i));
    saida.fechar();
    ASSERT_EQ(std::system(("gzip -t '" + gz.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(("gzip -dc '" + gz.string() + "' > '" + (pasta / "volta").string() + "'").c_str()), 0);
    EXPECT_EQ(ler(pasta / "volta"), entrada);
    // The last member holds only what did not fill a whole one.
    EXPECT_EQ(tamanho_no_ultimo_trailer(ler(gz)), c.tamanho % (256 << 10));
  }
}

TEST(GzipParalelo, DiscoCheioEAbandono) {
  const std::string entrada = texto(size_t{2} << 20);
  GzipParalelo cheio("/dev/full", 9, 64 << 10);
  EXPECT_THROW(
      {
        cheio.escrever(entrada.data(), entrada.size());
        cheio.fechar();
      },
      FileError);
  EXPECT_THROW(GzipParalelo(nova_pasta("gzip") / "falta" / "saida.gz"), FileError);

  // Dropped with members still being compressed, as when the producer fails.
  GzipParalelo abandonado(nova_pasta("gzip") / "saida.gz", 9, 64 << 10);
  abandonado.escrever(entrada.data(), entrada.size());
}
