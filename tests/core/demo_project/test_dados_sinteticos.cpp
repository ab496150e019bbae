// The 60 synthetic records of the demonstration.
#include <gtest/gtest.h>

#include "common/celula.h"
#include "services/demo_project/demo_project.h"

using namespace corvela;

namespace {

// One hand-checked record, where n is its 1-based number, so the table row is n - 1. The address
// and the synthetic flag have no field because they are compared with one fixed value.
struct LinhaEsperada {
  size_t n;
  const char* record_id;
  const char* source_type;
  const char* source_id;
  const char* texto;
  const char* autor;
  const char* idioma;
};

}  // namespace

TEST(DadosSinteticos, ColunasELinhas) {
  const RecordTable t = dados_sinteticos();
  ASSERT_EQ(t.rows(), 60u);
  EXPECT_EQ(t.column_names(), (std::vector<std::string>{"record_id", "source_type", "source_id", "source_url", "texto",
                                                        "texto_original", "autor", "idioma", "synthetic"}));
  // The rows pin the rules that depend on the number. The source cycles in threes: record 23 gives
  // (23 - 1) % 3 + 1 = 2. Records 1 and 23 share a sentence and differ in the edition number.
  // Record 60 opens in Italian yet is marked "pt", because 60 is not a multiple of 7.
  const LinhaEsperada casos[] = {
      {1, "demo_sintetico_0001", "fonte_ficticia_1", "fonte_demo_1",
       "A biblioteca comunitária ampliou o acesso a livros. Edição sintética 1.", "Autor fictício 01", "pt"},
      {7, "demo_sintetico_0007", "fonte_ficticia_1", "fonte_demo_1",
       "Texto repetido para demonstrar a contagem de termos. Edição sintética 7.", "Autor fictício 07", "it"},
      {9, "demo_sintetico_0009", "fonte_ficticia_3", "fonte_demo_3",
       "Uma menção @pessoa_ficticia aparece somente na demonstração. Edição sintética 9.", "Autor fictício 09", "pt"},
      {10, "demo_sintetico_0010", "fonte_ficticia_1", "fonte_demo_1",
       "Registro sintético com uma URL https://exemplo.invalid/fonte. Edição sintética 10.", "Autor fictício 10", "pt"},
      {19, "demo_sintetico_0019", "fonte_ficticia_1", "fonte_demo_1", "", "Autor fictício 19", "pt"},
      {23, "demo_sintetico_0023", "fonte_ficticia_2", "fonte_demo_2",
       "A biblioteca comunitária ampliou o acesso a livros. Edição sintética 23.", "Autor fictício 23", "pt"},
      {41, "demo_sintetico_0041", "fonte_ficticia_2", "fonte_demo_2", "", "Autor fictício 41", "pt"},
      {56, "demo_sintetico_0056", "fonte_ficticia_2", "fonte_demo_2",
       "Linha sem categoria pronta para a etapa de revisão humana. Edição sintética 56.", "Autor fictício 56", "it"},
      {60, "demo_sintetico_0060", "fonte_ficticia_3", "fonte_demo_3",
       "Ciao, questo è un esempio sintetico sobre transporte. Edição sintética 60.", "Autor fictício 60", "pt"},
  };
  for (const LinhaEsperada& c : casos) {
    SCOPED_TRACE(c.n);
    const size_t i = c.n - 1;
    EXPECT_EQ(t.at(i, "record_id").as_text(), c.record_id);
    EXPECT_EQ(t.at(i, "source_type").as_text(), c.source_type);
    EXPECT_EQ(t.at(i, "source_id").as_text(), c.source_id);
    EXPECT_EQ(t.at(i, "texto").as_text(), c.texto);
    // Nothing has been cleaned at this stage, so both text columns must still be equal.
    EXPECT_EQ(t.at(i, "texto_original").as_text(), c.texto);
    EXPECT_EQ(t.at(i, "autor").as_text(), c.autor);
    EXPECT_EQ(t.at(i, "idioma").as_text(), c.idioma);
    // The type is tested first, so as_bool() is not reached for a cell holding the text "true".
    EXPECT_TRUE(t.at(i, "synthetic").is_bool() && t.at(i, "synthetic").as_bool());
  }
}

TEST(DadosSinteticos, SoAsLinhas19E41VaziasESoMultiplosDe7EmItaliano) {
  const RecordTable t = dados_sinteticos();
  for (size_t i = 0; i < t.rows(); ++i) {
    const size_t n = i + 1;
    // Comparing two booleans checks both directions: 19 and 41 must be empty, and any other row
    // must have text.
    EXPECT_EQ(t.at(i, "texto").as_text().empty(), n == 19 || n == 41) << n;
    EXPECT_EQ(t.at(i, "idioma").as_text(), n % 7 == 0 ? "it" : "pt") << n;
    EXPECT_EQ(t.at(i, "source_url").as_text(), ENDERECO_FICTICIO) << n;
  }
  EXPECT_EQ(t.column("synthetic").dtype, "bool");
}

TEST(DadosSinteticos, EnderecoFicticioNuncaResolve) {
  const std::string endereco = ENDERECO_FICTICIO;
  ASSERT_TRUE(endereco.starts_with("https://"));
  const std::string resto = endereco.substr(8);
  const std::string host = resto.substr(0, resto.find('/'));
  EXPECT_TRUE(host.ends_with(".invalid")) << host;
  EXPECT_EQ(resto.substr(host.size()), "/fonte");
}
