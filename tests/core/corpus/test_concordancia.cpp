// Concordance, collocations and keyness on small corpora whose every figure
// is worked out by hand in the comments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "common/errors.h"
#include "services/corpus/concordancia.h"
#include "services/corpus/concordancia_colocacoes.h"
#include "services/corpus/concordancia_palavras_chave.h"

using namespace corvela;

namespace {

RecordTable corpus(const std::vector<std::array<const char*, 3>>& linhas) {
  RecordTable t(std::vector<std::string>{"record_id", "video_id", "texto"});
  for (const auto& [id, video, texto] : linhas) t.append_row(std::vector<Value>{id, video, texto});
  return t;
}

// Governo in several forms, a context cut by the end of its comment, and a
// comment that holds nothing but the word.
RecordTable corpus_governo() {
  return corpus({{"r1", "v1", "O Governo, disse ela: o governo   falhou de novo."},
                 {"r2", "v2", "Governança e governo\nnovo"},
                 {"r3", "v1", "nada aqui"},
                 {"r4", "v2", "GOVERNO"}});
}

struct Linha {
  std::string id, esquerda, termo, direita;
  bool operator==(const Linha&) const = default;
};

std::vector<Linha> kwic(const std::string& termo, OrdemConcordancia ordem = OrdemConcordancia::Ordem,
                        bool regex = false, int64_t limite = 0) {
  ParametrosConcordancia p;
  p.termo = termo;
  p.regex = regex;
  p.janela = 2;
  p.ordenar = ordem;
  p.limite = limite;
  const RecordTable c = corpus_governo();
  std::vector<Linha> out;
  for (const auto& l : concordancia(c, p))
    out.push_back({c.at(l.linha, "record_id").as_text(), l.esquerda, l.termo, l.direita});
  return out;
}

std::vector<std::string> termos(const std::vector<Linha>& linhas) {
  std::vector<std::string> out;
  for (const auto& l : linhas) out.push_back(l.id + ":" + l.termo);
  return out;
}

}  // namespace

TEST(Concordancia, CadaOcorrenciaComContextoDentroDoComentario) {
  // The window counts words, keeps the text between them as written (white
  // space runs made one blank) and never reaches into the next comment.
  EXPECT_EQ(kwic("governo"), (std::vector<Linha>{{"r1", "O", "Governo", ", disse ela"},
                                                 {"r1", "ela: o", "governo", "falhou de"},
                                                 {"r2", "Governança e", "governo", "novo"},
                                                 {"r4", "", "GOVERNO", ""}}));
  EXPECT_EQ(kwic("o governo"), (std::vector<Linha>{{"r1", "", "O Governo", ", disse ela"},
                                                   {"r1", "disse ela:", "o governo", "falhou de"}}));
}

// Text typed with combining accents is found by the composed term, its
// context cut from the composed text.
TEST(Concordancia, TextoDecompostoEncontradoPeloTermoComposto) {
  ParametrosConcordancia p;
  p.termo = "ação";
  p.janela = 2;
  const RecordTable c = corpus({{"r1", "v1",
                                 "uma ac\xCC\xA7"
                                 "a\xCC\x83"
                                 "o direta"}});
  const auto linhas = concordancia(c, p);
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].esquerda, "uma");
  EXPECT_EQ(linhas[0].termo, "ação");
  EXPECT_EQ(linhas[0].direita, "direta");
}

TEST(Concordancia, CuringasEExpressoes) {
  struct Caso {
    std::string termo;
    bool regex;
    std::vector<std::string> esperado;
  };
  const std::vector<Caso> casos = {
      {"govern*", false, {"r1:Governo", "r1:governo", "r2:Governança", "r2:governo", "r4:GOVERNO"}},
      {"*ança", false, {"r2:Governança"}},
      {"*vern*", false, {"r1:Governo", "r1:governo", "r2:Governança", "r2:governo", "r4:GOVERNO"}},
      {"*ança governo", false, {}},
      {"*ança e", false, {"r2:Governança e"}},
      // Over whole words and regardless of case: "governança" does not end in "o".
      {"GOV.*o", true, {"r1:Governo", "r1:governo", "r2:governo", "r4:GOVERNO"}},
      {"nad", false, {}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(termos(kwic(c.termo, OrdemConcordancia::Ordem, c.regex)), c.esperado) << c.termo;
}

TEST(Concordancia, OrdenacoesELimite) {
  // Left keys, nearest word first: r4 "", r2 "e|governança", r1a "o", r1b "o|ela".
  EXPECT_EQ(termos(kwic("governo", OrdemConcordancia::Esquerda)),
            (std::vector<std::string>{"r4:GOVERNO", "r2:governo", "r1:Governo", "r1:governo"}));
  // Right keys: r4 "", r1a "disse|ela", r1b "falhou|de", r2 "novo".
  EXPECT_EQ(termos(kwic("governo", OrdemConcordancia::Direita)),
            (std::vector<std::string>{"r4:GOVERNO", "r1:Governo", "r1:governo", "r2:governo"}));
  EXPECT_EQ(termos(kwic("governo", OrdemConcordancia::Ordem, false, 3)),
            (std::vector<std::string>{"r1:Governo", "r1:governo", "r2:governo"}));
  // A limit cuts the sorted lines, not the first ones found.
  EXPECT_EQ(termos(kwic("governo", OrdemConcordancia::Direita, false, 1)), (std::vector<std::string>{"r4:GOVERNO"}));
}

TEST(Concordancia, RecusasAntesDeBuscar) {
  const RecordTable c = corpus_governo();
  auto falha = [&](ParametrosConcordancia p) {
    try {
      concordancia(c, p);
    } catch (const ValueError& e) {
      return std::string(e.what());
    }
    return std::string("sem erro");
  };
  EXPECT_EQ(falha({.termo = "*"}), "Informe o termo da busca.");
  EXPECT_EQ(falha({.termo = "  "}), "Informe o termo da busca.");
  EXPECT_EQ(falha({.termo = "x", .janela = 0}), "A janela deve ter pelo menos uma palavra.");
  EXPECT_EQ(falha({.termo = "x", .coluna_texto = "texto_limpo"}),
            "A coluna de texto 'texto_limpo' não existe no corpus.");
  EXPECT_NE(falha({.termo = "(", .regex = true}), "sem erro");
}

TEST(Concordancia, TabelaComAsOutrasColunasDaLinha) {
  RecordTable c = corpus_governo();
  c.set_column("curtidas", std::vector<Value>{int64_t{7}, int64_t{1}, int64_t{0}, int64_t{3}});
  const auto linhas = concordancia(c, {.termo = "novo", .janela = 2});
  const RecordTable t = tabela_concordancia(c, linhas, true);
  EXPECT_EQ(t.column_names(),
            (std::vector<std::string>{"record_id", "video_id", "esquerda", "termo", "direita", "texto", "curtidas"}));
  ASSERT_EQ(t.rows(), 2u);
  EXPECT_EQ(t.at(1, "record_id"), Value("r2"));
  EXPECT_EQ(t.at(1, "curtidas"), Value(int64_t{1}));
  EXPECT_EQ(t.at(0, "esquerda"), Value("falhou de"));

  // Without the corpus's identifying columns they are still there, empty.
  RecordTable so_texto;
  so_texto.set_column("texto", c.column("texto").cells);
  const RecordTable curta = tabela_concordancia(so_texto, concordancia(so_texto, {.termo = "novo"}), false);
  EXPECT_EQ(curta.column_names(), (std::vector<std::string>{"record_id", "video_id", "esquerda", "termo", "direita"}));
  EXPECT_TRUE(curta.at(0, "record_id").is_null());
}

namespace {

// N = 12 tokens: "o gato preto dorme" (4), "gato preto e gato branco" (5), "um cão preto" (3).
// Node "gato", window 2. Comment 1: the window of gato holds o, preto, dorme.
// Comment 2: the windows of the two gatos overlap and hold preto, e, branco,
// each once; the other gato is node, not collocate. R1 = 3 + 3 = 6.
RecordTable corpus_gato() {
  return corpus(
      {{"c1", "v", "o gato preto dorme"}, {"c2", "v", "gato preto e gato branco"}, {"c3", "v", "um cão preto"}});
}

const Colocado* achar(const ResultadoColocacoes& r, const std::string& palavra) {
  for (const auto& c : r.colocados)
    if (c.palavra == palavra) return &c;
  return nullptr;
}

}  // namespace

TEST(Colocacoes, MedidasDeDoisColocadosCalculadasAMao) {
  const auto r = colocacoes(corpus_gato(), {.termo = "gato", .janela = 2, .min_freq = 1});
  EXPECT_EQ(r.ocorrencias, 3u);
  EXPECT_EQ(r.tokens, 12u);
  EXPECT_EQ(r.tokens_nas_janelas, 6u);
  EXPECT_EQ(r.colocados.size(), 5u);  // o, preto, dorme, e, branco
  EXPECT_EQ(achar(r, "gato"), nullptr);

  // preto: O11 = 2, C1 = 3, E11 = 6·3/12 = 1.5.
  //   table [2, 4; 1, 5], E [1.5, 4.5; 1.5, 4.5]
  //   G² = 2(2 ln(2/1.5) + 4 ln(4/4.5) + 1 ln(1/1.5) + 5 ln(5/4.5)) = 0.451139
  //   PMI = log2(2/1.5) = 0.415037; t = (2 − 1.5)/√2 = 0.353553; Dice = 2·2/(6 + 3) = 0.444444
  const Colocado* preto = achar(r, "preto");
  ASSERT_NE(preto, nullptr);
  EXPECT_EQ(preto->freq_coocorrencia, 2u);
  EXPECT_EQ(preto->freq_corpus, 3u);
  EXPECT_NEAR(preto->medidas.ll, 0.451139, 1e-6);
  EXPECT_NEAR(preto->medidas.pmi, 0.415037, 1e-6);
  EXPECT_NEAR(preto->medidas.t, 0.353553, 1e-6);
  EXPECT_NEAR(preto->medidas.dice, 4.0 / 9, 1e-9);

  // o: O11 = 1, C1 = 1, E11 = 0.5; table [1, 5; 0, 6], E [0.5, 5.5; 0.5, 5.5]
  //   G² = 2(1 ln 2 + 5 ln(5/5.5) + 6 ln(6/5.5)) = 1.477329 (the empty cell adds nothing)
  //   PMI = log2(1/0.5) = 1; t = (1 − 0.5)/1 = 0.5; Dice = 2/(6 + 1) = 0.285714
  const Colocado* o = achar(r, "o");
  ASSERT_NE(o, nullptr);
  EXPECT_NEAR(o->medidas.ll, 1.477329, 1e-6);
  EXPECT_NEAR(o->medidas.pmi, 1.0, 1e-12);
  EXPECT_NEAR(o->medidas.t, 0.5, 1e-12);
  EXPECT_NEAR(o->medidas.dice, 2.0 / 7, 1e-9);
}

TEST(Colocacoes, FrequenciaMinimaMedidaEStopwords) {
  const RecordTable c = corpus_gato();
  auto palavras = [](const ResultadoColocacoes& r) {
    std::vector<std::string> out;
    for (const auto& x : r.colocados) out.push_back(x.palavra);
    return out;
  };
  EXPECT_EQ(palavras(colocacoes(c, {.termo = "gato", .janela = 2, .min_freq = 2})), std::vector<std::string>{"preto"});
  // Dice ranks preto (4/9) above the words seen once, which tie at 2/7 and follow in word order.
  EXPECT_EQ(palavras(colocacoes(c, {.termo = "gato", .janela = 2, .min_freq = 1, .medida = MedidaAssociacao::Dice})),
            (std::vector<std::string>{"preto", "branco", "dorme", "e", "o"}));
  // A stop word leaves the text before the windows are taken: "o" is gone and
  // comment 1's window now holds preto and dorme only.
  const auto sem_o = colocacoes(c, {.termo = "gato", .janela = 2, .min_freq = 1, .stopwords = {"O"}});
  EXPECT_EQ(sem_o.tokens, 11u);
  EXPECT_EQ(sem_o.tokens_nas_janelas, 5u);
  EXPECT_EQ(achar(sem_o, "o"), nullptr);

  EXPECT_THROW(colocacoes(c, {.termo = "gato", .min_freq = 0}), ValueError);
  EXPECT_THROW(colocacoes(c, {.termo = ""}), ValueError);
}

namespace {

// Target (video A): 10 tokens, x 4, z 2, f 4. Reference (video B): 20 tokens,
// x 2, y 6, z 4, g 8. Video C holds one more x, outside both parts unless the
// reference is every other row.
RecordTable corpus_videos() {
  return corpus({{"a1", "A", "x x x x z"},
                 {"a2", "A", "z f f f f"},
                 {"b1", "B", "x x y y y y y y z z"},
                 {"b2", "B", "z z g g g g g g g g"},
                 {"c1", "C", "x"}});
}

const PalavraChave& palavra(const ResultadoPalavrasChave& r, const std::string& p) {
  for (const auto& w : r.palavras)
    if (w.palavra == p) return w;
  throw std::runtime_error("palavra ausente: " + p);
}

}  // namespace

TEST(PalavrasChave, TabelasDuasPorDuasCalculadasAMao) {
  const auto r = palavras_chave(corpus_videos(), {.grupo = "video_id", .alvo = "A", .referencia = "B", .min_freq = 1});
  EXPECT_EQ(r.tokens_alvo, 10u);
  EXPECT_EQ(r.tokens_referencia, 20u);
  EXPECT_EQ(r.comentarios_alvo, 2u);
  EXPECT_EQ(r.comentarios_referencia, 2u);

  // x: [4, 6; 2, 18], E [2, 8; 4, 16]:
  //   G² = 2(4 ln 2 + 6 ln(6/8) + 2 ln(1/2) + 18 ln(18/16)) = 3.560593, p = erfc(√(3.560593/2)) = 0.059167
  //   log ratio = log2(0.4 / 0.1) = 2; %DIFF = (0.4 − 0.1)/0.1·100 = 300
  const PalavraChave& x = palavra(r, "x");
  EXPECT_EQ(x.freq_alvo, 4u);
  EXPECT_EQ(x.freq_referencia, 2u);
  EXPECT_NEAR(x.medidas.g2, 3.560593, 1e-6);
  EXPECT_TRUE(x.medidas.positiva);
  EXPECT_NEAR(x.medidas.log_ratio, 2.0, 1e-12);
  EXPECT_NEAR(x.medidas.pct_diff, 300.0, 1e-9);
  EXPECT_NEAR(x.medidas.p, 0.059167, 1e-6);

  // y, absent from the target: [0, 10; 6, 14], E [2, 8; 4, 16]:
  //   G² = 2(10 ln(10/8) + 6 ln(6/4) + 14 ln(14/16)) = 5.589573, p = 0.018068
  //   log ratio = log2((0.5/10) / (6/20)) = log2(1/6) = −2.584963; %DIFF = −100
  const PalavraChave& y = palavra(r, "y");
  EXPECT_NEAR(y.medidas.g2, 5.589573, 1e-6);
  EXPECT_FALSE(y.medidas.positiva);
  EXPECT_NEAR(y.medidas.log_ratio, std::log2(1.0 / 6), 1e-12);
  EXPECT_NEAR(y.medidas.pct_diff, -100.0, 1e-9);
  EXPECT_NEAR(y.medidas.p, 0.018068, 1e-6);

  // f, absent from the reference: [4, 6; 0, 20], E [4/3, 26/3; 8/3, 52/3]:
  //   G² = 2(4 ln 3 + 6 ln(6/(26/3)) + 20 ln(20/(52/3))) = 10.100235
  //   log ratio = log2(0.4 / (0.5/20)) = 4; %DIFF = (0.4 − 0.025)/0.025·100 = 1500
  const PalavraChave& f = palavra(r, "f");
  EXPECT_NEAR(f.medidas.g2, 10.100235, 1e-6);
  EXPECT_NEAR(f.medidas.log_ratio, 4.0, 1e-12);
  EXPECT_NEAR(f.medidas.pct_diff, 1500.0, 1e-9);
  EXPECT_NEAR(f.medidas.p, 0.001483, 1e-6);

  // z has the same share of each part: nothing to tell them apart.
  const PalavraChave& z = palavra(r, "z");
  EXPECT_NEAR(z.medidas.g2, 0.0, 1e-12);
  EXPECT_NEAR(z.medidas.p, 1.0, 1e-12);

  // Over-represented first (f, x, z by G²), then under-represented (g 7.87, y 5.59).
  std::vector<std::string> ordem;
  for (const auto& w : r.palavras) ordem.push_back(w.palavra);
  EXPECT_EQ(ordem, (std::vector<std::string>{"f", "x", "z", "g", "y"}));
}

TEST(PalavrasChave, ReferenciaPadraoFrequenciaMinimaERecusas) {
  const RecordTable c = corpus_videos();
  // Every other row: video C's x joins the reference.
  const auto todos = palavras_chave(c, {.grupo = "video_id", .alvo = "A", .min_freq = 1});
  EXPECT_EQ(palavra(todos, "x").freq_referencia, 3u);
  EXPECT_EQ(todos.tokens_referencia, 21u);
  // x (4 + 3) and g (0 + 8) reach a minimum of 7; z (6), y (6) and f (4) do not.
  const auto minimo = palavras_chave(c, {.grupo = "video_id", .alvo = "A", .min_freq = 7});
  std::vector<std::string> ficaram;
  for (const auto& w : minimo.palavras) ficaram.push_back(w.palavra);
  EXPECT_EQ(ficaram, (std::vector<std::string>{"x", "g"}));

  auto falha = [&](ParametrosPalavrasChave p) {
    try {
      palavras_chave(c, p);
    } catch (const ValueError& e) {
      return std::string(e.what());
    }
    return std::string("sem erro");
  };
  EXPECT_EQ(falha({.grupo = "canal", .alvo = "A"}), "A coluna de grupo 'canal' não existe no corpus.");
  EXPECT_EQ(falha({.grupo = "video_id", .alvo = "A", .referencia = "A"}),
            "O alvo e a referência devem ser valores diferentes.");
  EXPECT_EQ(falha({.grupo = "video_id", .alvo = "Z"}), "Nenhuma palavra nos registros com video_id = Z.");
  EXPECT_EQ(falha({.grupo = "video_id", .alvo = "A", .referencia = "Z"}),
            "Nenhuma palavra nos registros de referência.");
}
