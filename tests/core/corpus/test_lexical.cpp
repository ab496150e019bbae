/*
 * Exercises term-dictionary classification and stratified sampling. The classification tests build
 * a two-column dictionary, run texts through classificar_lexical and compare the joined category
 * and term strings; the sampling tests call amostrar and look at row order, size and
 * repeatability. The log is state shared by these calls: checks on its last line must come
 * straight after the call that wrote it. Two tests compare results with committed reference files,
 * and the last one ties dobrar to casefold over nfc.
 */
#include <gtest/gtest.h>

#include <set>

#include "apoio_texto.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "mensagem_de_erro.h"
#include "services/corpus/amostragem.h"
#include "services/corpus/lexical.h"
#include "services/corpus/palavras.h"

using namespace corvela;
using teste::coluna_unica;

namespace {

// Takes Value pairs instead of strings so that a test can pass null categories or terms. Rows are
// appended in the order given, which matters because the expected results list categories and
// terms in dictionary order.
RecordTable dicionario(const std::vector<std::pair<Value, Value>>& regras) {
  RecordTable d(std::vector<std::string>{"categoria", "termo"});
  for (const auto& [c, t] : regras) d.append_row(std::vector<Value>{c, t});
  return d;
}

// Classifies a one-row table and returns its categories and terms. Both cells are read as text, so
// a text without matches has to yield "não classificado" and an empty string, not null.
std::pair<std::string, std::string> classificar_um(const std::string& texto, const RecordTable& dic) {
  RecordTable r = classificar_lexical(coluna_unica("texto", {texto}), dic);
  return {r.at(0, "categorias_lexicais").as_text(), r.at(0, "termos_encontrados").as_text()};
}

}  // namespace

TEST(Classificacao, FronteirasCaixaEAcentos) {
  RecordTable dic = dicionario({{"odio", "ódio"},
                                {"mob", "ciclovia"},
                                {"lit", "a.b"},
                                {"frase", "transporte público"},
                                {"sig", "c++"},
                                {"alem", "straße"}});
  struct Caso {
    std::string texto, categorias, termos;
  };
  // Hyphens, parentheses and punctuation end a word, while letters, digits and the underscore
  // continue it: "pró-ciclovia" matches, "ciclovia2" and "ciclovia_nova" do not. Terms are
  // literal, so "a.b" misses "a1b", and a doubled space breaks a phrase. Results follow the
  // dictionary, not the text: "TRANSPORTE PÚBLICO e ciclovia" gives "mob; frase" because mob is
  // the earlier rule. In "ciclovias e ciclovia" a failed first occurrence must not end the search.
  const std::vector<Caso> casos = {
      {"QUE ÓDIO", "odio", "ódio"},
      {"que ódio!", "odio", "ódio"},
      {"que odio", "não classificado", ""},
      {"sou pró-ciclovia", "mob", "ciclovia"},
      {"as ciclovias", "não classificado", ""},
      {"ciclovia_nova", "não classificado", ""},
      {"ciclovia2", "não classificado", ""},
      {"(ciclovia)", "mob", "ciclovia"},
      {"teste a.b ok", "lit", "a.b"},
      {"teste a1b ok", "não classificado", ""},
      {"transporte público", "frase", "transporte público"},
      {"transporte  público", "não classificado", ""},
      {"TRANSPORTE PÚBLICO e ciclovia", "mob; frase", "ciclovia; transporte público"},
      {"gosto de C++ e C#", "sig", "c++"},
      {"STRASSE alemã", "alem", "straße"},
      {"ciclovias e ciclovia", "mob", "ciclovia"},
      // Typed decomposed (a letter and a combining accent) it is the same word.
      {"que o\u0301dio", "odio", "ódio"},
      {"QUE O\u0301DIO", "odio", "ódio"},
      {"transporte pu\u0301blico", "frase", "transporte público"},
      {"que o\u0301", "não classificado", ""},
  };
  for (const auto& c : casos) {
    auto [categorias, termos] = classificar_um(c.texto, dic);
    EXPECT_EQ(categorias, c.categorias) << c.texto;
    EXPECT_EQ(termos, c.termos) << c.texto;
  }
}

// A dictionary term typed decomposed matches the text typed composed, and is
// reported as the dictionary has it.
TEST(Classificacao, TermoDecompostoCasaComTextoComposto) {
  RecordTable dic = dicionario({{"acao", "ac\u0327a\u0303o"}});
  // The text folds to "ação" and the term composes to the same word, so they meet, yet the term
  // comes back in its decomposed spelling.
  EXPECT_EQ(classificar_um("uma AÇÃO direta", dic), (std::pair<std::string, std::string>{"acao", "ac\u0327a\u0303o"}));
  // "reação" ends in the term, but the letter before it denies the match, so word boundaries must
  // hold after composition too.
  EXPECT_EQ(classificar_um("uma reação", dic).first, "não classificado");
}

TEST(Classificacao, RegrasOrdemColunasERegistro) {
  // Of seven rules four count: those with an empty term, a null term or a null category are
  // dropped. Outer spaces are trimmed from both cells, but the term keeps its capital. The last
  // rule still counts towards the four, although it adds nothing new to the result.
  RecordTable dic = dicionario({{" mob ", " Ciclovia "},
                                {"infra", "ciclovia"},
                                {"mob", "ciclofaixa"},
                                {"vazio", ""},
                                {"nulo", nullptr},
                                {nullptr, "ciclovia"},
                                {"mob", "ciclovia"}});
  RecordTable corpus = RecordTable::from_records({
      Object{{"texto", "Ciclofaixa e CICLOVIA"}, {"status_revisao", "Aceito"}, {"id", 1}},
      Object{{"texto", nullptr}, {"status_revisao", "Aceito"}, {"id", 2}},
      Object{{"texto", 42}, {"status_revisao", nullptr}, {"id", 3}},
  });
  // A copy taken before the call, to prove that classification leaves its input table unchanged.
  const RecordTable original = corpus;
  RecordTable r = classificar_lexical(corpus, dic);
  EXPECT_EQ(corpus.records(), original.records());
  // status_revisao already exists, so it keeps its place and only its values change; the other
  // four result columns are appended at the end.
  EXPECT_EQ(r.column_names(),
            (std::vector<std::string>{"texto", "status_revisao", "id", "categorias_lexicais", "termos_encontrados",
                                      "origem_classificacao", "confianca_operacional"}));
  EXPECT_EQ(r.at(0, "categorias_lexicais"), Value("mob; infra"));
  // Terms are made unique by exact spelling, categories by name. "Ciclovia" from the first rule
  // and "ciclovia" from the second both stay, the same "ciclovia" from the last rule is not
  // repeated, and mob appears once although several of its rules match.
  EXPECT_EQ(r.at(0, "termos_encontrados"), Value("Ciclovia; ciclovia; ciclofaixa"));
  EXPECT_EQ(r.at(0, "confianca_operacional"), Value("alta"));
  EXPECT_EQ(r.at(1, "categorias_lexicais"), Value("não classificado"));
  EXPECT_EQ(r.at(1, "termos_encontrados"), Value(""));
  EXPECT_EQ(r.at(1, "confianca_operacional"), Value("baixa"));
  // Earlier decisions do not survive: "Aceito" and null both become "Sugerido", also in rows where
  // no term was found.
  for (size_t i = 0; i < r.rows(); ++i) {
    EXPECT_EQ(r.at(i, "status_revisao"), Value("Sugerido"));
    EXPECT_EQ(r.at(i, "origem_classificacao"), Value("Regra lexical"));
  }
  EXPECT_EQ(teste::fim_da_linha(teste::ultima_linha_do_log()), "classificação | linhas=3, regras=4");

  // A dictionary whose rules are all unusable is no error. The rows come back unclassified and the
  // log reports zero rules.
  RecordTable sem_regras = classificar_lexical(corpus, dicionario({{"x", ""}, {nullptr, "y"}}));
  EXPECT_EQ(sem_regras.at(0, "categorias_lexicais"), Value("não classificado"));
  EXPECT_EQ(teste::fim_da_linha(teste::ultima_linha_do_log()), "classificação | linhas=3, regras=0");

  // Missing columns are errors, in contrast to unusable rows: first a dictionary without termo,
  // then a text column that the corpus lacks.
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { classificar_lexical(corpus, coluna_unica("categoria", {"x"})); }),
            "O dicionário precisa das colunas 'categoria' e 'termo'.");
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { classificar_lexical(corpus, dic, "comentario"); }),
            "A coluna de texto 'comentario' não foi encontrada.");
}

// Overlapping and nested terms must all be found in the single pass.
TEST(Classificacao, TermosSobrepostos) {
  // Term b lies inside a, and g starts before a and overlaps it, so finding one term must not
  // consume the text for the others. "de jan" stops inside "janeiro" and "o de" starts inside
  // "Rio", so both fail at a boundary; f needs an "é" that the text does not have. That leaves a,
  // b, c and g.
  RecordTable dic = dicionario({{"a", "rio de janeiro"},
                                {"b", "rio"},
                                {"c", "janeiro"},
                                {"d", "de jan"},
                                {"e", "o de"},
                                {"f", "rio de janeiro é"},
                                {"g", "no rio"}});
  auto [categorias, termos] = classificar_um("Moro no Rio de Janeiro.", dic);
  EXPECT_EQ(categorias, "a; b; c; g");
  EXPECT_EQ(termos, "rio de janeiro; rio; janeiro; no rio");
}

TEST(Classificacao, CorpusDeReferencia) {
  RecordTable corpus = teste::tabela_jsonl("corpus/corpus.jsonl");
  RecordTable dic = teste::tabela_jsonl("corpus/dicionario.jsonl");
  auto esperado = teste::ler_jsonl("corpus/esperado_classificacao.jsonl");
  RecordTable r = classificar_lexical(corpus, dic);
  // Fatal on purpose, since the loop below indexes esperado by row number.
  ASSERT_EQ(esperado.size(), r.rows());
  size_t classificados = 0;
  for (size_t i = 0; i < r.rows(); ++i) {
    for (const char* c : {"categorias_lexicais", "termos_encontrados", "confianca_operacional"})
      EXPECT_EQ(r.at(i, c), esperado[i].get(c)) << c << " linha " << i << ": " << _texto(corpus.at(i, "texto"));
    classificados += r.at(i, "confianca_operacional") == Value("alta");
  }
  // Guards the reference data itself: over a third of the rows must find a term, or the comparison
  // above would say little about matching.
  EXPECT_GT(classificados, r.rows() / 3);
}

TEST(Amostragem, EstratosOrdemETamanho) {
  RecordTable corpus(std::vector<std::string>{"estrato", "id"});
  // Stratum b is appended before a, so the order checked below can only come from sorting. The ids
  // 0 to 49 and 100 to 109 do not overlap and identify each row.
  for (int i = 0; i < 50; ++i) corpus.append_row(std::vector<Value>{"b", i});
  for (int i = 0; i < 10; ++i) corpus.append_row(std::vector<Value>{"a", 100 + i});
  RecordTable a = amostrar(corpus, "estrato", 30, 42);
  // The size is a limit for each stratum, not for the whole sample: a has only 10 rows and gives
  // them all, b gives 30 of its 50, 40 in total.
  ASSERT_EQ(a.rows(), 40u);
  EXPECT_EQ(a.column_names(), corpus.column_names());
  std::set<int64_t> vistos;
  for (size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(a.at(i, "estrato"), Value(i < 10 ? "a" : "b"));
    vistos.insert(a.at(i, "id").as_int());
  }
  // Forty distinct ids show that no row was drawn twice.
  EXPECT_EQ(vistos.size(), 40u);
  EXPECT_EQ(teste::fim_da_linha(teste::ultima_linha_do_log()),
            "amostragem | linhas=40, estrato=estrato, tamanho=30, semente=42");
  // The same seed must repeat rows and order exactly, and another seed must change them. These
  // calls come after the log check because it reads only the last line.
  EXPECT_EQ(amostrar(corpus, "estrato", 30, 42).records(), a.records());
  EXPECT_NE(amostrar(corpus, "estrato", 30, 43).records(), a.records());

  // Nulls form the last stratum; numbers sort by value.
  RecordTable misto = coluna_unica("v", {nullptr, 10, 2, "x", nullptr, 2.0, "a; b", "a"});
  // No stratum has more than two rows, so a size of 5 returns all eight and only the order is in
  // question. 2 and 2.0 share a stratum and may come in either order, hence the comparison by
  // number. Sorted as text, 10 would come before 2; here it follows, then the texts, then the
  // nulls.
  RecordTable m = amostrar(misto, "v", 5, 1);
  std::vector<Value> ordem = m.column("v").cells;
  ASSERT_EQ(ordem.size(), 8u);
  EXPECT_TRUE(ordem[0].is_number() && ordem[0].as_number() == 2.0);
  EXPECT_TRUE(ordem[1].is_number() && ordem[1].as_number() == 2.0);
  EXPECT_EQ(ordem[2], Value(10));
  EXPECT_EQ(ordem[3], Value("a"));
  EXPECT_EQ(ordem[4], Value("a; b"));
  EXPECT_EQ(ordem[5], Value("x"));
  EXPECT_TRUE(ordem[6].is_null() && ordem[7].is_null());
}

TEST(Amostragem, VazioEErros) {
  std::string antes = teste::ultima_linha_do_log();
  RecordTable vazio(std::vector<std::string>{"estrato", "texto"});
  RecordTable a = amostrar(vazio, "estrato", 3, 1);
  EXPECT_EQ(a.rows(), 0u);
  EXPECT_EQ(a.column_names(), vazio.column_names());
  // An empty table gives an empty sample without writing a log line, so the last line is still the
  // one read before the call.
  EXPECT_EQ(teste::ultima_linha_do_log(), antes);
  // The table is empty here too, so the column and the size must be checked before the early exit
  // for having no rows.
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { amostrar(vazio, "outra", 3, 1); }),
            "A coluna de estratificação 'outra' não foi encontrada.");
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { amostrar(vazio, "estrato", 0, 1); }),
            "O tamanho por estrato deve ser maior que zero.");
}

// The permutation generator is our own, so the sample is fixed for every
// platform; an independent implementation of it computed these samples.
TEST(Amostragem, CorpusDeReferencia) {
  RecordTable corpus = teste::tabela_jsonl("corpus/corpus.jsonl");
  Value esperado = ler_json(teste::dado_teste("corpus/esperado_amostras.json"));
  struct Caso {
    std::string chave, coluna;
    int64_t tamanho, semente;
  };
  // Each key joins column, size and seed, as in "categoria_5_42". The last case has a negative
  // seed, which must be accepted as it is.
  for (const Caso& c : {Caso{"categoria_5_42", "categoria", 5, 42}, Caso{"categoria_5_43", "categoria", 5, 43},
                        Caso{"autor_3_-7", "autor", 3, -7}}) {
    RecordTable a = amostrar(corpus, c.coluna, c.tamanho, c.semente);
    // Compares the ids as one JSON array, so their order counts as well as which rows were drawn.
    EXPECT_EQ(Value(a.column("comment_id").cells), esperado[c.chave]) << c.chave;
  }
}

// The fast folding of the text services must agree with full Unicode case
// folding of the composed text on every kind of character, Portuguese or not.
TEST(Classificacao, DobraDeCaixaIgualAoUnicode) {
  // The last string holds broken UTF-8: a lead byte followed by "(", the byte FF, and a three-byte
  // sequence cut short. Both ways of folding must treat such bytes alike.
  for (const std::string& t :
       std::vector<std::string>{"AÇÃO À ÉPOCA ÔNIBUS × ÷ ÿ Ÿ", "Straße ẞ", "İstanbul ΣΊΣΥΦΟΣ ς", "ﬁm ǅ ŉ ǰ",
                                "Ꭰ 𐐀 😀 ☀️ a\u0301", "µ ª º ² ½", std::string("inv\xC3(\xFF\xE2\x82 ok")})
    EXPECT_EQ(dobrar(t), casefold(nfc(t))) << t;
}
