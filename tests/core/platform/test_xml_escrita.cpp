// XML written by hand: characters XML cannot carry are left out and counted,
// and what is escaped comes back from a real parser exactly as it went in.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "platform/xml_escrita.h"

using namespace corvela;

TEST(XmlEscrita, LimpezaDeixaForaOQueOXmlNaoAceita) {
  struct Caso {
    std::string entrada, saida;
    size_t descartados;
  };
  const std::vector<Caso> casos = {
      {"texto comum", "texto comum", 0},
      {"tab\tlf\ncr\r", "tab\tlf\ncr\r", 0},
      {std::string("nul\0bel\x07"
                   "esc\x1B",
                   12),
       "nulbelesc", 3},
      {"del\x7F c1\xC2\x85", "del c1", 2},
      {"emoji 😡 rtl שלום", "emoji 😡 rtl שלום", 0},
      {"não-caractere \xEF\xBF\xBE", "não-caractere ", 1},
      {"byte solto \xFF fim", "byte solto \xEF\xBF\xBD fim", 0},
  };
  for (const auto& c : casos) {
    std::string out;
    EXPECT_EQ(limpar_para_xml(c.entrada, out), c.descartados) << c.entrada;
    EXPECT_EQ(out, c.saida);
  }
}

TEST(XmlEscrita, TextoEAtributosVoltamIguaisDoLeitor) {
  const std::string dificil = "a & b < c > d \"e\" 'f'\ttab\nlf\r\ncrlf\r só cr";
  std::string documento;
  size_t partes = 0;
  EscritorXml xml([&](std::string_view parte) {
    documento += parte;
    ++partes;
  });
  xml.declaracao();
  xml.abrir("raiz");
  xml.atributo("valor", dificil);
  xml.elemento_com_texto("texto", dificil);
  xml.abrir("vazio");
  xml.fechar();
  // Enough to be handed over in several pieces.
  const std::string bloco(1000, 'x');
  for (int i = 0; i < 3000; ++i) xml.elemento_com_texto("bloco", bloco);
  xml.terminar();
  EXPECT_GT(partes, 2u);

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(documento.c_str()));
  const pugi::xml_node raiz = doc.child("raiz");
  EXPECT_EQ(raiz.attribute("valor").value(), dificil);
  EXPECT_EQ(raiz.child("texto").text().get(), dificil);
  EXPECT_TRUE(raiz.child("vazio"));
  EXPECT_EQ(raiz.select_nodes("bloco").size(), 3000u);
}
