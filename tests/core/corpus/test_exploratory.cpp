/*
 * Checks the exploratory analysis of a text column, from splitting words to the tables of counts,
 * on small texts with results worked out by hand and on a stored corpus with expected results in
 * JSON. Result tables are turned into nested lists, so that a whole table, row order included, is
 * compared at once. Most small cases compare JSON text, where 2 and 2.0 differ; the stored corpus
 * uses a comparison that treats them as equal. Each test builds its own parameters and shares no
 * state with the others.
 */
#include <gtest/gtest.h>

#include <set>

#include "apoio_texto.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "mensagem_de_erro.h"
#include "services/corpus/exploratory.h"
#include "services/corpus/limpeza.h"
#include "services/corpus/stopwords_pt.h"

using namespace corvela;
using teste::coluna_unica;

namespace {

// A table's rows as lists of cells, the form the reference expectations use.
Value linhas(const RecordTable& t) {
  List out;
  for (size_t i = 0; i < t.rows(); ++i) {
    List linha;
    for (size_t c = 0; c < t.cols(); ++c) linha.push_back(t.at(i, c));
    out.emplace_back(std::move(linha));
  }
  return out;
}

// Reals written by Python as 2.0 read back as reals; counts as integers.
std::string json(const Value& v) { return json_armazenado(v); }

// Numbers are compared by value whatever their stored kind, so a count of 2 equals 2.0. There is
// no tolerance: rounded reals must agree exactly.
bool mesmo_numero(const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) return a.as_number() == b.as_number();
  return a == b;
}

// Walks both values together down to the cells. A list against a non-list falls through to the
// plain comparison, and sizes are checked before indexing so that neither side is read past its
// end.
bool mesmas_linhas(const Value& a, const Value& b) {
  if (!a.is_list() || !b.is_list()) return mesmo_numero(a, b);
  if (a.as_list().size() != b.as_list().size()) return false;
  for (size_t i = 0; i < a.as_list().size(); ++i)
    if (!mesmas_linhas(a.as_list()[i], b.as_list()[i])) return false;
  return true;
}

ResultadoExploratorio analisar(std::vector<Value> textos, ParametrosExploratorio p = {}) {
  return analisar_exploratorio(coluna_unica("texto", std::move(textos)), p);
}

}  // namespace

TEST(Exploratorio, Tokens) {
  // Hyphens and both kinds of apostrophe join a word when they stand between letters.
  EXPECT_EQ(tokenizar(Value("Guarda-chuva d’água")), (std::vector<std::string>{"guarda-chuva", "d’água"}));
  // At the edges of a word the same marks are dropped, and a lone -- gives no token; digits and
  // the underscore count as parts of a word.
  EXPECT_EQ(tokenizar(Value("#Tema e @Ana_1 -- fim- -x d'Ávila")),
            (std::vector<std::string>{"tema", "e", "ana_1", "fim", "x", "d'ávila"}));
  // Stopwords ignore case but not accents: De removes three spellings and leaves dê.
  EXPECT_EQ(tokenizar(Value("De de DE dê"), std::vector<std::string>{"De"}), std::vector<std::string>{"dê"});
  // Case folding goes further than lowercasing: ß becomes ss and the final sigma becomes the
  // ordinary one, so variant spellings are counted together.
  EXPECT_EQ(tokenizar(Value("STRASSE Straße ΣΊΣΥΦΟΣ")), (std::vector<std::string>{"strasse", "strasse", "σίσυφοσ"}));
  EXPECT_EQ(tokenizar(Value()), std::vector<std::string>{});
  // A number is read as its text, and the point separates 12 from 5.
  EXPECT_EQ(tokenizar(Value(12.5)), (std::vector<std::string>{"12", "5"}));
  // Combining accents (text typed decomposed) belong to their word.
  EXPECT_EQ(tokenizar(Value("Ac\u0327a\u0303o ja\u0301")), (std::vector<std::string>{"ação", "já"}));
  EXPECT_EQ(tokenizar(Value("ação"), std::vector<std::string>{"AC\u0327A\u0303O"}), std::vector<std::string>{});
}

// The same words typed composed and decomposed are counted as one word, in
// every table that counts words or surfaces; the texts stay as written.
TEST(Exploratorio, DecompostoContaComoComposto) {
  ParametrosExploratorio p;
  p.max_coocorrencias = 1;
  const std::string decomposto = "A\u0301gua ac\u0327a\u0303o #Ac\u0327a\u0303o @Jose\u0301 É";
  auto r = analisar({"Água ação #Ação @José É", decomposto}, p);
  // Each text has ação once as a word and once as a hashtag, so two texts give 4. The words tied
  // at 2 keep the order in which they first appear.
  EXPECT_EQ(json(linhas(r.tabela("frequencias"))), R"([["ação", 4], ["água", 2], ["josé", 2], ["é", 2]])");
  EXPECT_EQ(json(linhas(r.tabela("hapax"))), "[]");
  EXPECT_EQ(r.tabela("bigramas").row(0), (Object{{"n_grama", "água ação"}, {"frequencia", int64_t{2}}}));
  EXPECT_EQ(json(linhas(r.tabela("hashtags"))), R"([["#ação", 2]])");
  EXPECT_EQ(json(linhas(r.tabela("mencoes"))), R"([["@josé", 2]])");
  // Entities keep their capitals and need one to be found, so the lowercase ação is not counted
  // here and Ação has 2, not 4.
  EXPECT_EQ(json(linhas(r.tabela("entidades_superficiais"))), R"([["Água", 2], ["Ação", 2], ["José", 2]])");
}

TEST(Exploratorio, FiltroMinimoCoocorrenciasEEmpates) {
  ParametrosExploratorio p;
  p.frequencia_minima = 2;
  auto r = analisar({"gato preto gato", "preto branco", "cão gato preto"}, p);
  // gato 3, preto 3 (gato first seen), branco and cão once: filtered out.
  EXPECT_EQ(json(linhas(r.tabela("frequencias"))), json(ler_json(R"([["gato", 3], ["preto", 3]])")));
  // The minimum applies to this table too: branco and cão occur once but are below 2.
  EXPECT_EQ(r.tabela("hapax").rows(), 0u);
  // The pair itself must also reach the minimum: preto gato occurs once and is dropped although
  // both of its words stay.
  EXPECT_EQ(json(linhas(r.tabela("bigramas"))), json(ler_json(R"([["gato preto", 2]])")));
  // Co-occurrence counts once per comment, in code-point order, unfiltered.
  EXPECT_EQ(
      json(linhas(r.tabela("coocorrencias"))),
      json(ler_json(R"([["gato", "preto", 2], ["branco", "preto", 1], ["cão", "gato", 1], ["cão", "preto", 1]])")));
  const RecordTable& col = r.tabela("colocacoes");
  ASSERT_EQ(col.rows(), 1u);
  // B = 2, N = 8: log2((2/2) / ((3/8) * (3/8))) = 2.8301
  EXPECT_EQ(col.at(0, "pmi"), Value(2.8301));
  EXPECT_EQ(col.at(0, "medida"), Value("PMI"));

  // A word seen once takes its bigrams with it; ngram_n 1 gives the filtered words.
  p.frequencia_minima = 3;
  p.ngram_n = 1;
  // um occurs 3 times, dois and the pair um dois 2 times each, so a minimum of 3 leaves one word
  // and no pair from which to compute a PMI.
  auto r3 = analisar({"um dois", "um dois", "um"}, p);
  EXPECT_EQ(json(linhas(r3.tabela("frequencias"))), json(ler_json(R"([["um", 3]])")));
  EXPECT_EQ(json(linhas(r3.tabela("ngrams"))), json(ler_json(R"([["um", 3]])")));
  EXPECT_EQ(r3.tabela("colocacoes").rows(), 0u);
  EXPECT_EQ(r3.tabela("bigramas").rows(), 0u);
}

TEST(Exploratorio, VazioDescritivosEParametros) {
  ParametrosExploratorio p;
  // De and de become one entry after folding, which is why the parameters below report only two
  // stopwords.
  p.stopwords = std::vector<std::string>{"De", "de", "Ó"};
  // Empty, blank and null texts still count as documents, but not as documents with text, and the
  // mean must come out as 0.0 rather than an undefined number.
  auto r = analisar({"", "   ", nullptr}, p);
  EXPECT_EQ(json(linhas(r.tabela("descritivos"))),
            json(ler_json(R"([["documentos", 3], ["tokens", 0], ["tipos_distintos", 0],
                         ["media_tokens_por_documento", 0.0], ["documentos_com_texto", 0]])")));
  for (const char* t : {"frequencias", "hapax", "ngrams", "colocacoes", "termos_salientes", "coocorrencias", "emojis"})
    EXPECT_EQ(r.tabela(t).rows(), 0u) << t;
  std::vector<std::string> chaves;
  for (const auto& [nome, t] : r.como_objeto()) chaves.push_back(nome);
  // The order of the keys is checked as well as their names, with the parameters last.
  EXPECT_EQ(chaves, (std::vector<std::string>{"frequencias", "hapax", "ngrams", "unigramas", "bigramas", "trigramas",
                                              "colocacoes", "termos_salientes", "coocorrencias", "hashtags", "emojis",
                                              "mencoes", "entidades_superficiais", "entidades_candidatas",
                                              "descritivos", "parametros"}));
  EXPECT_EQ(
      json_armazenado(Value(r.parametros)),
      R"({"coluna_texto": "texto", "min_token_len": 1, "ngram_n": 2, "frequencia_minima": 1, )"
      R"("ngramas_disponiveis": [1, 2, 3], "stopwords": ["de", "ó"], "unidade_coocorrencia": "mesmo comentário", )"
      R"("medida_colocacao": "PMI em bigramas", "medida_termos_salientes": "frequência relativa por 1.000 tokens", )"
      R"("entidades": "candidatos superficiais; exigem revisão humana"})");
  // A table without rows still has all its columns, so readers can rely on them.
  EXPECT_EQ(r.tabela("termos_salientes").column_names(),
            (std::vector<std::string>{"termo", "frequencia", "frequencia_relativa_1000", "medida"}));
}

TEST(Exploratorio, ErrosDeParametros) {
  RecordTable corpus = coluna_unica("texto", {"a"});
  ParametrosExploratorio outra_coluna;
  outra_coluna.coluna_texto = "corpo";
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { analisar_exploratorio(corpus, outra_coluna); }),
            "A coluna de texto 'corpo' não existe no corpus.");
  for (int campo = 0; campo < 5; ++campo) {
    ParametrosExploratorio p;
    // The pointers refer to this round's fresh parameters, so exactly one limit is zero each time
    // and the others keep their defaults; the index printed on failure tells which one was
    // accepted.
    int64_t* limites[] = {&p.min_token_len, &p.ngram_n, &p.max_terms, &p.max_coocorrencias, &p.frequencia_minima};
    *limites[campo] = 0;
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { analisar_exploratorio(corpus, p); }),
              "Os limites da análise devem ser positivos.")
        << campo;
  }
}

TEST(Exploratorio, SuperficiesNGramasEEntidades) {
  auto r = analisar({"#Tema #tema @Ana @ana.b a@b.com 😀😀 ☀ Brasil- São-Paulo Ab- ÉGUA oi"});
  EXPECT_EQ(json(linhas(r.tabela("hashtags"))), R"([["#tema", 2]])");
  // A mention stops at the dot, so @ana.b adds to @Ana and makes 2; the part of an e-mail address
  // after its user name is also counted, as @b.
  EXPECT_EQ(json(linhas(r.tabela("mencoes"))), R"([["@ana", 2], ["@b", 1]])");
  EXPECT_EQ(json(linhas(r.tabela("emojis"))), R"([["😀", 2], ["☀", 1]])");
  // The lowercase #tema gives no entity, Brasil- loses its hyphen, and the two-letter Ab is left
  // out while the three-letter Ana stays.
  EXPECT_EQ(json(linhas(r.tabela("entidades_superficiais"))),
            R"([["Tema", 1], ["Ana", 1], ["Brasil", 1], ["São-Paulo", 1], ["ÉGUA", 1]])");
  EXPECT_EQ(json(linhas(r.tabela("entidades_candidatas"))), json(linhas(r.tabela("entidades_superficiais"))));

  ParametrosExploratorio p;
  p.ngram_n = 4;
  auto r4 = analisar({"um dois três quatro cinco", "um dois três quatro", "um dois três"}, p);
  // The first text gives two sequences of four words and the second repeats one of them; the third
  // is too short, and no sequence crosses from one text to the next.
  EXPECT_EQ(json(linhas(r4.tabela("ngrams"))), R"([["um dois três quatro", 2], ["dois três quatro cinco", 1]])");
  p.frequencia_minima = 2;
  EXPECT_EQ(json(linhas(analisar({"um dois três quatro cinco", "um dois três quatro"}, p).tabela("ngrams"))),
            R"([["um dois três quatro", 2]])");
}

// The committed corpus against the independent reading of the analysis.
TEST(Exploratorio, CorpusDeReferencia) {
  RecordTable corpus = teste::tabela_jsonl("corpus/corpus.jsonl");
  Value esperado = ler_json(teste::dado_teste("corpus/esperado_exploratorio.json"));
  for (const auto& [nome, caso] : esperado.as_object()) {
    ParametrosExploratorio p;
    const Value& cfg = caso["parametros_chamada"];
    // A setting that reads as null takes the default given here, so a case needs to state only
    // what it changes.
    auto inteiro = [&](const char* chave, int64_t padrao) {
      return cfg[chave].is_null() ? padrao : cfg[chave].as_int();
    };
    p.min_token_len = inteiro("min_token_len", 1);
    p.ngram_n = inteiro("ngram_n", 2);
    p.max_terms = inteiro("max_terms", 100);
    p.max_coocorrencias = inteiro("max_coocorrencias", 100);
    p.frequencia_minima = inteiro("frequencia_minima", 1);
    // Without a list the optional stays unset; an empty list sets it to no stopwords, which is a
    // different request.
    if (cfg["stopwords"].is_list()) {
      p.stopwords.emplace();
      for (const Value& s : cfg["stopwords"].as_list()) p.stopwords->push_back(s.as_text());
    }
    ResultadoExploratorio r = analisar_exploratorio(corpus, p);
    const Value& res = caso["resultado"];
    for (const auto& [chave, tabela] : r.tabelas) {
      Value obtido = linhas(tabela);
      // Numbers may be stored as integers on one side and reals on the other, so JSON text is used
      // only to show a difference, not to decide it.
      EXPECT_TRUE(mesmas_linhas(obtido, res[chave]))
          << nome << "/" << chave << "\nobtido:   " << json_armazenado(obtido)
          << "\nesperado: " << json_armazenado(res[chave]);
    }
    EXPECT_EQ(r.parametros.get("stopwords"), res["parametros"]["stopwords"]) << nome;
    // Guards against a case that passes merely because both sides are empty.
    EXPECT_GT(r.tabela("frequencias").rows(), 0u);
  }
}

// A cleaned Portuguese corpus: with the built-in list, no function word and no
// mark of anonymisation reaches words, n-grams, co-occurrences or entities.
TEST(Exploratorio, ListaPadraoEMarcasDeAnonimizacaoFicamFora) {
  std::vector<Value> textos;
  for (const char* bruto : {"O governo é o culpado, veja https://exemplo.org/materia e fale com @joao",
                            "A saúde pública está em crise e o governo não responde: escreva para a@b.com.br",
                            "É verdade que a saúde e a educação estão em crise no Brasil",
                            "Ligue 51 99999-8888 para denunciar a crise da saúde"})
    textos.emplace_back(limpar_texto(Value(bruto), true, true));
  ParametrosExploratorio p;
  p.stopwords = STOPWORDS_PT_BR();
  ResultadoExploratorio r = analisar(textos, p);
  const RecordTable& freq = r.tabela("frequencias");
  // Stops here if there are fewer rows, since the next checks read the first three.
  ASSERT_GE(freq.rows(), 3u);
  // saúde and crise occur 3 times each and governo twice; saúde comes first in the tie because it
  // appears earlier.
  EXPECT_EQ(freq.at(0, "termo"), Value("saúde"));
  EXPECT_EQ(freq.at(1, "termo"), Value("crise"));
  EXPECT_EQ(freq.at(2, "termo"), Value("governo"));
  // The two ends of the range come from separate calls, so the function must keep returning the
  // same list and not a new copy.
  const std::set<std::string> funcao(STOPWORDS_PT_BR().begin(), STOPWORDS_PT_BR().end());
  for (const auto& [tabela, t] : r.tabelas) {
    for (size_t i = 0; i < t.rows(); ++i)
      for (size_t c = 0; c < t.cols(); ++c) {
        if (!t.at(i, c).is_text()) continue;
        const std::string celula = t.at(i, c).as_text();
        // Both cases are searched because the word tables fold case while entities keep their
        // capitals.
        EXPECT_EQ(celula.find("removid"), std::string::npos) << tabela << ": " << celula;
        EXPECT_EQ(celula.find("REMOVID"), std::string::npos) << tabela << ": " << celula;
        // Only here is a text cell a single word that can be looked up whole; cells of n-grams
        // hold several words.
        if (tabela == "frequencias") {
          EXPECT_FALSE(funcao.count(celula)) << celula;
        }
      }
  }
  EXPECT_GE(STOPWORDS_PT_BR().size(), 300u);
}
