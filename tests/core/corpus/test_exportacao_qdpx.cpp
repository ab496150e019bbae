// The exchange document written from a table alone: each variable in the
// type its column has, and sources kept apart when a table repeats an id.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>

#include "common/tempo.h"
#include "leitura_qda.h"
#include "services/corpus/exportacao_qdpx.h"
#include "test_env.h"

using namespace corvela;

// Row by row, the expected lists below show which cells reach the document and in what form.
TEST(DocumentoQda, VariaveisTipadasEIdentificadoresRepetidos) {
  RecordTable t;
  t.set_column("comment_id", {Value("c1"), Value("c1"), Value("c2")});
  t.set_column("texto", {Value("um"), Value("dois"), Value("três")});
  t.set_column("data_publicacao",
               {Value(*ler_iso("2024-03-01T10:20:30+00:00")), Value(*ler_iso("2024-03-02T08:00:00.5+00:00")), Value()});
  t.set_column("respostas", {Value(2.5), Value(0.0), Value(1e-7)});
  t.set_column("tipo", {Value(true), Value(false), Value()});
  const auto destino = teste::nova_pasta("doc") / "t.qdpx";
  QdaEscrito escrito = escrever_qdpx(t, EstudoParaQda{}, destino);
  EXPECT_EQ(escrito.fontes, 3u);
  const std::string documento = teste::documento_do_pacote(destino);
  // An empty string means the schema check found no errors; an EXPECT lets the content checks run
  // even when it fails.
  EXPECT_EQ(teste::erros_do_esquema(documento), "");

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(documento.c_str()));
  std::vector<std::string> tipos, valores;
  for (const auto& v : doc.select_nodes("//Variable")) tipos.push_back(v.node().attribute("typeOfVariable").value());
  EXPECT_EQ(tipos, (std::vector<std::string>{"Boolean", "DateTime", "Float"}));
  // The second child element of each VariableValue holds the typed value. Null cells write
  // nothing, so the third row yields only its Float and the three rows give 3 + 3 + 1 values. A
  // half second comes out with six digits, and 1e-7 in plain decimals, without an exponent.
  for (const auto& v : doc.select_nodes("//TextSource/VariableValue/*[2]")) valores.push_back(v.node().text().get());
  EXPECT_EQ(valores, (std::vector<std::string>{"true", "2024-03-01T10:20:30+00:00", "2.5", "false",
                                               "2024-03-02T08:00:00.500000+00:00", "0", "0.0000001"}));
  std::set<std::string> guids;
  for (const auto& s : doc.select_nodes("//TextSource")) guids.insert(s.node().attribute("guid").value());
  // Two rows share the id c1, so three distinct guids show that a guid cannot depend on comment_id
  // alone.
  EXPECT_EQ(guids.size(), 3u);
}
