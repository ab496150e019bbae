// The reply, mention and author-video networks of a small set of threads,
// edge by edge, and the pseudonyms their nodes carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "common/errors.h"
#include "conversas_teste.h"
#include "services/corpus/limpeza.h"
#include "services/redes/construcao_rede.h"
#include "services/redes/conversas.h"
#include "services/redes/pseudonimo_autor.h"

using namespace corvela;

namespace {

using Arestas = std::map<std::pair<std::string, std::string>, int64_t>;

// One key for the whole file: the networks, the cleaning and the expected labels must all use it,
// since pseudonyms are compared for equality.
const SegredoPseudonimo SEGREDO("chave-dos-testes-de-redes");

// The pseudonym function is supplied in both modes; only `identificar` decides whether labels are
// names or pseudonyms.
OpcoesRede opcoes(bool identificar) { return {.identificar = identificar, .pseudonimo = pseudonimo_do_autor(SEGREDO)}; }

// Rewrites edges from node indices to labels, so comparisons don't depend on the order of nodes or
// edges. Weights are assigned, not added: if two edges had the same pair of labels, only the later
// weight would remain.
Arestas arestas(const Rede& r) {
  Arestas a;
  for (const auto& e : r.arestas) a[{r.nos[e.origem].rotulo, r.nos[e.destino].rotulo}] = e.peso;
  return a;
}

// Returns the first node with that label, as a reference into `r`, so the network must outlive its
// use. A missing label throws, which fails the test with the name that was sought.
const NoRede& no(const Rede& r, const std::string& rotulo) {
  for (const auto& n : r.nos)
    if (n.rotulo == rotulo) return n;
  throw std::runtime_error("nó ausente: " + rotulo);
}

TEST(ConstrucaoRede, RespostasVaoAoPaiOuAoRespondenteNomeado) {
  Rede r = construir_rede(teste::corpus_de_conversas(), TipoRede::Respostas, opcoes(true));
  EXPECT_TRUE(r.dirigida);
  // A reply goes to the author of its parent unless it names another replier of the same thread.
  // Caio's "@Bia" in t1 therefore goes to Bia. Bia reaches Ana twice, by replying to t1 and by
  // "@Ana", hence weight 2. In t2 nobody called Zé or Maria Clara has replied, so both replies go
  // to Caio, who opened it. Ana answering in her own thread gives a loop.
  EXPECT_EQ(arestas(r), (Arestas{{{"Bia", "Ana"}, 2},
                                 {{"Caio", "Bia"}, 1},
                                 {{"Ana", "Ana"}, 1},
                                 {{"Maria Clara", "Ana"}, 1},
                                 {{"Ana", "Caio"}, 1},
                                 {{"Bia", "Caio"}, 1},
                                 {{"Ana", "@Dani"}, 1}}));
  // The reply x9.r1, whose parent x9 is not in the table. It makes no edge, and since Eva wrote
  // nothing else she gets no node either, as the loop below checks.
  EXPECT_EQ(r.respostas_sem_pai, 1);
  // Figures count every comment of the person in the dataset.
  EXPECT_EQ(no(r, "Ana").comentarios, 4);
  // Likes of t1, t1.r3, t2.r1 and t3.r1: 5 + 2 + 0 + 1.
  EXPECT_EQ(no(r, "Ana").curtidas, 8);
  EXPECT_EQ(no(r, "Ana").tipo, "autor");
  for (const auto& n : r.nos) EXPECT_NE(n.rotulo, "Eva");
}

TEST(ConstrucaoRede, MencoesCasamComAutoresDoMesmoVideo) {
  Rede r = construir_rede(teste::corpus_de_conversas(), TipoRede::Mencoes, opcoes(true));
  // A mention takes the longest reading only when it matches an author: "@Maria Clara." gives the
  // full name without the full stop, while the unknown "@Zé Ninguém" is cut to its first word.
  // "@Dani" finds the author stored with the at sign and keeps that stored label.
  EXPECT_EQ(arestas(r), (Arestas{{{"Caio", "Bia"}, 1},
                                 {{"Bia", "Ana"}, 1},
                                 {{"Ana", "Zé"}, 1},
                                 {{"Bia", "Maria Clara"}, 1},
                                 {{"Ana", "@Dani"}, 1},
                                 {{"Bia", "Caio"}, 1},
                                 {{"Bia", "Fulano"}, 1}}));
  // Caio wrote only on the first video: on the second his name is unknown.
  std::map<std::string, int> externos;
  // Goes through all the nodes instead of calling no(), which would stop at the first one labelled
  // Caio whatever its type.
  for (const auto& n : r.nos)
    if (n.tipo == "externo") ++externos[n.rotulo];
  EXPECT_EQ(externos, (std::map<std::string, int>{{"Caio", 1}, {"Fulano", 1}, {"Zé", 1}}));
}

TEST(ConstrucaoRede, AutorVideoEhBipartidaENaoDirigida) {
  Rede r = construir_rede(teste::corpus_de_conversas(), TipoRede::AutorVideo, opcoes(true));
  EXPECT_FALSE(r.dirigida);
  // The weight is the number of comments the author left on the video: Ana has t1, t1.r3 and t2.r1
  // on v1, so 3. Eva appears here, because this network needs no parent.
  EXPECT_EQ(arestas(r), (Arestas{{{"Ana", "v1"}, 3},
                                 {{"Bia", "v1"}, 3},
                                 {{"Caio", "v1"}, 2},
                                 {{"Maria Clara", "v1"}, 1},
                                 {{"@Dani", "v2"}, 1},
                                 {{"Ana", "v2"}, 1},
                                 {{"Eva", "v2"}, 1},
                                 {{"Bia", "v2"}, 1}}));
  EXPECT_EQ(no(r, "v1").tipo, "video");
  // The sum of the weights reaching v1: 3 + 3 + 2 + 1.
  EXPECT_EQ(no(r, "v1").comentarios, 9);
}

TEST(ConstrucaoRede, RotulosSaoOsPseudonimosDaLimpeza) {
  RecordTable corpus = teste::corpus_de_conversas();
  for (TipoRede tipo : {TipoRede::Respostas, TipoRede::Mencoes, TipoRede::AutorVideo}) {
    Rede nomes = construir_rede(corpus, tipo, opcoes(true));
    Rede pseud = construir_rede(corpus, tipo, opcoes(false));
    // Nodes are compared by index below, so both networks must have the same number of them in the
    // same order.
    ASSERT_EQ(pseud.nos.size(), nomes.nos.size());
    for (size_t i = 0; i < nomes.nos.size(); ++i) {
      // Video ids stay as they are. Every other label, including names known only from mentions,
      // must equal what the cleaning function gives for the same name.
      const std::string esperado =
          nomes.nos[i].tipo == "video" ? nomes.nos[i].rotulo : _anonimizar_valor(Value(nomes.nos[i].rotulo), SEGREDO);
      EXPECT_EQ(pseud.nos[i].rotulo, esperado);
    }
  }
}

// The cleaning pseudonymises `autor` and rewrites mentions in `texto`; the
// networks read `texto_original` and name the same people the same way.
TEST(ConstrucaoRede, DatasetLimpoDaAMesmaRedeQueSeuPai) {
  RecordTable corpus = teste::corpus_de_conversas();
  RecordTable limpo = limpar_anonimizar(corpus, true, true, SEGREDO, "texto", false);
  // Checks first that the cleaning really replaced the author and the mention in t1.r2; otherwise
  // the comparison below would set two equal tables side by side and prove nothing.
  ASSERT_TRUE(e_pseudonimo(limpo.at(0, "autor").as_text()));
  ASSERT_EQ(limpo.at(2, "texto").as_text().find("@Bia"), std::string::npos);
  // Both sides use pseudonyms, because the cleaned table no longer has the names. Equality also
  // shows that an author already pseudonymised is not pseudonymised a second time.
  for (TipoRede tipo : {TipoRede::Respostas, TipoRede::Mencoes, TipoRede::AutorVideo})
    EXPECT_EQ(arestas(construir_rede(limpo, tipo, opcoes(false))), arestas(construir_rede(corpus, tipo, opcoes(false))))
        << nome_do_tipo_rede(tipo);
}

// Older collections keep no link (the reply id still names its parent);
// imports may carry it under another tool's name.
TEST(ConstrucaoRede, ElosDoPaiDeOutrasOrigens) {
  const Arestas esperadas = arestas(construir_rede(teste::corpus_de_conversas(), TipoRede::Respostas, opcoes(true)));
  RecordTable sem_elo = teste::corpus_de_conversas();
  sem_elo.drop_column("comentario_pai");
  EXPECT_EQ(arestas(construir_rede(sem_elo, TipoRede::Respostas, opcoes(true))), esperadas);

  // Ids without the dotted form: only the imported column links a reply.
  RecordTable importado = teste::corpus_de_conversas();
  importado.rename_column("comentario_pai", "parentId");
  // Turns "t1.r1" into "c_t1_r1" and "t1" into "c_t1", in both columns, so links still match. An
  // empty parent stays empty; as "c_" it would point to a comment that does not exist.
  auto sem_ponto = [](std::string id) {
    std::replace(id.begin(), id.end(), '.', '_');
    return id.empty() ? id : "c_" + id;
  };
  for (size_t i = 0; i < importado.rows(); ++i) {
    importado.set(i, "comment_id", Value(sem_ponto(importado.at(i, "comment_id").as_text())));
    importado.set(i, "parentId", Value(sem_ponto(importado.at(i, "parentId").as_text())));
  }
  Arestas sem_t3 = esperadas;
  sem_t3.erase({"Ana", "@Dani"});  // its link was only in its id
  EXPECT_EQ(arestas(construir_rede(importado, TipoRede::Respostas, opcoes(true))), sem_t3);
}

TEST(ConstrucaoRede, ColunasAusentes) {
  RecordTable sem_autor = teste::corpus_de_conversas();
  sem_autor.drop_column("autor");
  // The author is required to name the nodes. The video is required only where it is a node
  // itself; mentions, further down, do without it.
  EXPECT_THROW(construir_rede(sem_autor, TipoRede::Mencoes, opcoes(true)), ValueError);
  RecordTable sem_video = teste::corpus_de_conversas();
  sem_video.drop_column("video_id");
  EXPECT_THROW(construir_rede(sem_video, TipoRede::AutorVideo, opcoes(true)), ValueError);
  // One scope for the whole dataset: Caio, known from the first video, is now found.
  Arestas mencoes = arestas(construir_rede(sem_video, TipoRede::Mencoes, opcoes(true)));
  EXPECT_EQ(mencoes.count({"Bia", "Caio"}), 1u);
  EXPECT_EQ(no(construir_rede(sem_video, TipoRede::Mencoes, opcoes(true)), "Caio").tipo, "autor");
}

TEST(Conversas, ConversaEmOrdemDeData) {
  RecordTable corpus = teste::corpus_de_conversas();
  // Takes a row number, which may be any comment of the thread, and returns the ids in the order
  // the conversation gives them.
  auto ids = [&](size_t linha) {
    std::vector<std::string> v;
    for (size_t i : conversa_do_comentario(corpus, linha)) v.push_back(corpus.at(i, "comment_id").as_text());
    return v;
  };
  // t1.r4 comes before t1.r2 although its row is later: it dates from 11:30 and the other from
  // 12:00.
  const std::vector<std::string> t1 = {"t1", "t1.r1", "t1.r4", "t1.r2", "t1.r3", "t1.r5"};
  EXPECT_EQ(ids(0), t1);
  // Row 3 is a reply, t1.r3, and still yields the whole thread from its opening comment.
  EXPECT_EQ(ids(3), t1);
  // Row 10 is t3.r1, whose parent column is empty; its id alone ties it to t3.
  EXPECT_EQ(ids(10), (std::vector<std::string>{"t3", "t3.r1"}));
  // The parent x9 was not collected, so the reply stands as a conversation of one.
  EXPECT_EQ(ids(11), (std::vector<std::string>{"x9.r1"}));
}

}  // namespace
