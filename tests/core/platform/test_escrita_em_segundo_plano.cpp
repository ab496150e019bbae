// A writer on a thread of its own: pieces arrive whole and in order, its
// failure reaches the producer, and abandoning it never hangs.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/escrita_em_segundo_plano.h"

using namespace corvela;

TEST(EscritaEmSegundoPlano, OrdemFalhaEAbandono) {
  std::string escrito;
  EscritaEmSegundoPlano ordem([&](std::string_view p) { escrito += p; }, 2);
  std::string esperado;
  for (int i = 0; i < 1000; ++i) {
    const std::string peca = std::to_string(i) + ";";
    ordem.entregar(peca);
    esperado += peca;
  }
  ordem.concluir();
  EXPECT_EQ(escrito, esperado);

  EscritaEmSegundoPlano falha([](std::string_view) { throw std::runtime_error("disco cheio"); }, 1);
  try {
    for (int i = 0; i < 1000; ++i) falha.entregar("x");
    falha.concluir();
    ADD_FAILURE() << "a falha do escritor não chegou";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "disco cheio");
  }

  // Dropped mid-way, as when the producer fails: the destructor stops the writer.
  EscritaEmSegundoPlano abandonada([](std::string_view) {}, 1);
  for (int i = 0; i < 100; ++i) abandonada.entregar("y");
}
