// The browser's search over a stored record's JSON: values at any depth match,
// member names and the JSON around values never do.
#include <gtest/gtest.h>

#include "services/project_store/busca_valores.h"

using namespace corvela::store_interno;

TEST(BuscaValores, SoOsValoresDoRegistro) {
  const std::string registro =
      R"({"texto": "Ódio \"citado\" a 100%", "comment_id": "c_1", "curtidas": 42, "nota": 2.5, )"
      R"("flag": true, "vazio": null, "lista": [{"chave_interna": "valor interno"}, 7], )"
      R"("quebra": "linha\numa", "escape": "\u00e9 isto", "nfd": "ac\u0327a\u0303o decomposta"})";
  struct Caso {
    const char* busca;
    bool casa;
  } casos[] = {
      {"ódio", false},  // non-ASCII letters keep their case
      {"Ódio", true},       {"ÓDIO", true},        {"\"citado\"", true},
      {"100%", true},       {"c_1", true},         {"42", true},
      {"2.5", true},        {"TRUE", true},        {"valor INTERNO", true},
      {"linha\numa", true}, {"é isto", true},      {"ação", true},
      {"a\u0303o", true},  // composed before it is looked for
      {"texto", false},     {"comment_id", false}, {"chave_interna", false},
      {"null", false},      {"\": \"", false},     {"\", \"", false},
      {":", false},         {"{", false},          {"c%1", false},
      {"c_", true},         {"1_", false},
  };
  for (const auto& c : casos) EXPECT_EQ(valores_contem(registro, termo_de_busca(c.busca)), c.casa) << c.busca;
}

// What the text as written suggests is checked against the values read:
// names quoted inside a value, escapes, and numbers beside punctuation.
TEST(BuscaValores, OcorrenciasNoTextoEscrito) {
  const std::string registro = R"({"cita": "o \"nome\": dito", "nome": "x", "n": [12, 345], "e\u0301": "ok"})";
  struct Caso {
    const char* busca;
    bool casa;
  } casos[] = {
      {"\"nome\": dito", true}, {"nome", true}, {"12", true},    {"2, 3", false},
      {"345]", false},          {"x", true},    {"cita", false}, {"é", false},
  };
  for (const auto& c : casos) EXPECT_EQ(valores_contem(registro, termo_de_busca(c.busca)), c.casa) << c.busca;
  EXPECT_FALSE(valores_contem(R"({"nome": "x", "outro": "y"})", termo_de_busca("nome")));
}

TEST(BuscaValores, TermoETextoQueNaoSaoJson) {
  EXPECT_EQ(termo_de_busca("  A\u0301GUA Fria "), "Água fria");
  EXPECT_EQ(termo_de_busca(" \t "), "");
  EXPECT_TRUE(valores_contem(R"({"a": "x"})", ""));
  for (const char* quebrado : {R"({"a": "sem fim)", R"({"a": "x\)", R"({"a": "\u12"})", "", "{", "[[[["})
    EXPECT_FALSE(valores_contem(quebrado, termo_de_busca("zz"))) << quebrado;
}

// A filter looks at one member of the record, whatever its value holds.
TEST(BuscaValores, FiltroNumMembro) {
  const std::string registro =
      R"({"video_id": "vidA", "texto": "fala do vidB", "lista": {"video_id": "vidC"}, "tags": ["x", "vidD"]})";
  struct Caso {
    const char *membro, *busca;
    bool casa;
  } casos[] = {
      {"video_id", "vida", true}, {"video_id", "vidB", false},  {"video_id", "vidC", false},
      {"texto", "vidB", true},    {"tags", "vidD", true},       {"lista", "vidC", true},
      {"ausente", "vid", false},  {"video_id", "video", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(valores_contem(registro, termo_de_busca(c.busca), c.membro), c.casa) << c.membro << " " << c.busca;
}
