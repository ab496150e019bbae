// Dictionaries made by other programs read into the dictionary table: the
// categories, the terms (a term of two categories as two rows), wildcards
// kept, and malformed files refused with the line at fault.
#include <gtest/gtest.h>

#include "common/celula.h"
#include "common/errors.h"
#include "services/corpus/dicionarios.h"
#include "services/corpus/lexical.h"
#include "test_env.h"

using namespace corvela;

namespace {

using Linhas = std::vector<std::vector<std::string>>;

// Flattens the table so one comparison covers both the content and the order of the rows; a term
// moved to another position fails as surely as a missing one.
Linhas linhas(const RecordTable& t) {
  Linhas out;
  for (size_t i = 0; i < t.rows(); ++i)
    out.push_back({_texto(t.at(i, "categoria")), _texto(t.at(i, "termo")), _texto(t.at(i, "observação"))});
  return out;
}

DicionarioLido ler(const std::string& nome) {
  return ler_dicionario_de_outro_formato(teste::caminho_dado_teste("dicionarios/" + nome));
}

// Turns a refusal into its message. Only ValueError is caught, so another kind of exception
// escapes and fails the test; when nothing is thrown, the returned marker contains none of the
// expected phrases, so an accepted bad file fails too.
std::string recusa(const std::function<void()>& ler_dicionario) {
  try {
    ler_dicionario();
  } catch (const ValueError& e) {
    return e.what();
  }
  return "(aceito)";
}

}  // namespace

TEST(Dicionarios, Dic) {
  DicionarioLido d = ler("temas.dic");
  EXPECT_EQ(d.formato, "LIWC (.dic)");
  EXPECT_EQ(linhas(d.termos), (Linhas{{"emoção positiva", "feliz*", ""},
                                      {"negativo", "ódio", ""},
                                      {"mobilidade urbana", "ódio", ""},
                                      {"mobilidade urbana", "transporte público", ""},
                                      {"mobilidade urbana", "ciclovia", ""}}));
  // ódio belongs to two categories and fills two rows, so the 5 counts rows, although there are
  // only 4 distinct terms.
  EXPECT_EQ(d.categorias, 3u);
  EXPECT_EQ(d.termos_preenchidos, 5u);
  EXPECT_EQ(d.curingas, 1u);
  EXPECT_EQ(descrever_leitura(d),
            "Formato: LIWC (.dic); 3 categorias, 5 termos, 1 com curinga (*), mantidos como termos com * (a "
            "classificação os aplica como prefixo de palavra).");

  const std::vector<std::pair<std::string, std::string>> ruins = {
      {"1\tpos\n%\nbom 1\n", "linha 1: o cabeçalho deve começar"},
      {"%\n1\tpos\nx\tneg\n%\n", "linha 3: esperado o número da categoria"},
      {"%\n1\tpos\n1\tneg\n%\n", "linha 3: a categoria 1 já foi declarada"},
      {"%\n1\tpos\nbom\t1\n", "linha 3: esperado o número"},
      {"%\n1 pos\n%\nbom\t1\nruim\t7\n", "linha 5: a categoria 7 não está no cabeçalho"},
      {"%\n1 pos\n%\nbom\n", "linha 4: o termo não tem nenhum número"},
      {"%\n%\n", "linha 2: o cabeçalho não declara nenhuma categoria"},
      {"%\n1 pos\n", "linha 2: o cabeçalho não foi fechado"},
      {"%\n1 p\xC3\n%\n", "não está em UTF-8 (linha 2)"},
  };
  for (const auto& [texto, trecho] : ruins) {
    const std::string m = recusa([&] { ler_dicionario_dic(texto); });
    EXPECT_NE(m.find(trecho), std::string::npos) << texto << " → " << m;
  }
}

TEST(Dicionarios, Yaml) {
  DicionarioLido d = ler("temas.yaml");
  EXPECT_EQ(d.formato, "YAML");
  // Nested categories are joined with a slash, and the word no stays a term instead of turning
  // into a boolean.
  EXPECT_EQ(linhas(d.termos), (Linhas{{"positivo", "bom", ""},
                                      {"positivo", "ótimo", ""},
                                      {"positivo", "feliz*", ""},
                                      {"negativo", "ruim", ""},
                                      {"negativo", "no", ""},
                                      {"emoção/raiva", "ódio", ""},
                                      {"emoção/raiva", "raiva", ""},
                                      {"emoção/medo", "medo", ""},
                                      {"emoção/medo", "ódio", ""}}));
  // The parent emoção holds no terms of its own and is not counted: positivo, negativo,
  // emoção/raiva and emoção/medo make 4.
  EXPECT_EQ(d.categorias, 4u);
  EXPECT_EQ(d.curingas, 1u);
  EXPECT_NE(recusa([] { ler_dicionario_yaml("a: [b\nc: d\n"); }).find("linha"), std::string::npos);
  EXPECT_NE(recusa([] { ler_dicionario_yaml("- a\n- b\n"); }).find("mapa de categorias"), std::string::npos);
  EXPECT_NE(recusa([] { ler_dicionario_yaml("a:\n  - [x, y]\n"); }).find("linha 2"), std::string::npos);
  // Aliases that multiply a small file into billions of terms are refused, not expanded.
  std::string bomba = "n0: &n0 [a, b, c, d, e, f, g, h, i, j]\n";
  // Each level holds ten copies of the one before, so level n has 10^(n+1) terms: n0 to n5 already
  // add up to 1,111,110, above the limit of 1,048,576, and n9 alone would have ten billion.
  for (int n = 1; n <= 9; ++n) {
    const std::string ant = "*n" + std::to_string(n - 1);
    bomba += "n" + std::to_string(n) + ": &n" + std::to_string(n) + " {a: " + ant + ", b: " + ant + ", c: " + ant +
             ", d: " + ant + ", e: " + ant + ", f: " + ant + ", g: " + ant + ", h: " + ant + ", i: " + ant +
             ", j: " + ant + "}\n";
  }
  EXPECT_EQ(recusa([&] { ler_dicionario_yaml(bomba); }), "O dicionário passa de 1048576 termos.");
}

TEST(Dicionarios, LivroDeCodigos) {
  DicionarioLido d = ler("temas.qdc");
  EXPECT_EQ(
      linhas(d.termos),
      (Linhas{{"Mobilidade", "", "Deslocamentos & transporte"}, {"Mobilidade/Ciclovia", "", ""}, {"Emoção", "", ""}}));
  // A code has a name and perhaps a description but no term, so the three rows exist while the
  // count of filled terms stays at zero.
  EXPECT_EQ(d.termos_preenchidos, 0u);
  EXPECT_NE(recusa([] { ler_dicionario_qdc("<CodeBook><Codes>\n<Code name='x'>\n</CodeBook>"); }).find("linha 3"),
            std::string::npos);
  EXPECT_NE(recusa([] { ler_dicionario_qdc("<Project/>"); }).find("não é um livro de códigos"), std::string::npos);
}

TEST(Dicionarios, CuringaEPrefixoNaClassificacao) {
  DicionarioLido d = ler("temas.dic");
  RecordTable corpus;
  // Case is ignored, so Felizes and CICLOVIA match; infeliz has the prefix inside the word and
  // does not. The result lists the dictionary's spelling, such as feliz*, not the word found in
  // the text.
  corpus.set_column("texto", {Value("Felizes na CICLOVIA"), Value("infeliz"), Value("feliz*"), Value("feliz")});
  RecordTable r = classificar_lexical(corpus, d.termos);
  std::vector<std::string> termos;
  for (size_t i = 0; i < r.rows(); ++i) termos.push_back(_texto(r.at(i, "termos_encontrados")));
  // The prefix matches at the start of a word only, whatever follows.
  EXPECT_EQ(termos, (std::vector<std::string>{"feliz*; ciclovia", "", "feliz*", "feliz*"}));
}
