/*
 * Checks that control characters are escaped before text reaches a terminal, where they could move
 * the cursor or clear the screen, while printable Unicode stays intact and escaped JSON still
 * parses.
 */
#include <gtest/gtest.h>

#include "common/json_text.h"
#include "common/texto_de_terminal.h"

using namespace corvela;

TEST(TextoDeTerminal, ControlesEscapadosERestoIntacto) {
  struct Caso {
    // The two expected outputs differ only on the newline: para_terminal escapes it and
    // mensagem_para_terminal keeps it. Other controls, C1 characters and invalid bytes come out
    // alike from both.
    std::string entrada, texto, mensagem;
  };
  const Caso casos[] = {
      {"/pesquisa/São Paulo/ação ✓", "/pesquisa/São Paulo/ação ✓", "/pesquisa/São Paulo/ação ✓"},
      {"a\x1b]0;título\x07z", "a\\x1b]0;título\\x07z", "a\\x1b]0;título\\x07z"},
      {"limpa\x1b[2J\x1b[H", "limpa\\x1b[2J\\x1b[H", "limpa\\x1b[2J\\x1b[H"},
      {"linha\nquebra\rvolta\tTAB\x7f", "linha\\x0aquebra\\x0dvolta\\x09TAB\\x7f",
       "linha\nquebra\\x0dvolta\\x09TAB\\x7f"},
      // C1 in UTF-8 (U+009B is a one-character CSI) and bytes that are not UTF-8.
      {"c1\xc2\x9b"
       "2J",
       "c1\\u009b2J", "c1\\u009b2J"},
      {"lat\xe9"
       "in\x9b",
       "lat\\xe9in\\x9b", "lat\\xe9in\\x9b"},
      {std::string("nul\0fim", 7), "nul\\x00fim", "nul\\x00fim"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(para_terminal(c.entrada), c.texto);
    EXPECT_EQ(mensagem_para_terminal(c.entrada), c.mensagem);
  }
}

// The JSON printed still reads back as the same data.
TEST(TextoDeTerminal, JsonContinuaOMesmoDocumento) {
  const Value doc(Object{{"nome",
                          "a\x1b[2J\x7f\xc2\x9b"
                          "b"},
                         {"lista", List{"ç", 1}}});
  // The escapes must be ones JSON itself understands, or reading the text back would fail or give
  // different data.
  const std::string impresso = json_para_terminal(json_legivel(doc));
  EXPECT_EQ(impresso.find('\x1b'), std::string::npos);
  EXPECT_EQ(impresso.find('\x7f'), std::string::npos);
  EXPECT_EQ(impresso.find("\xc2\x9b"), std::string::npos);
  EXPECT_EQ(ler_json(impresso), doc);
}
