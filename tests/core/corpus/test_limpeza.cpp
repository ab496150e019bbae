/*
 * Exercises the cleaning of comment texts and the pseudonyms given to author identities.
 * limpar_texto is tried on single strings, limpar_anonimizar on whole tables, and sugerir_limpeza
 * on proposals that leave the original columns in place until aplicar_sugestoes_limpeza merges the
 * accepted ones. Pseudonyms depend on a secret passed into each call, so the expected values hold
 * only for the test secret. The final test runs direct cleaning and suggestions on one corpus and
 * expects the same texts from both.
 */
#include <gtest/gtest.h>

#include "apoio_texto.h"
#include "common/errors.h"
#include "mensagem_de_erro.h"
#include "services/corpus/limpeza.h"

using namespace corvela;
using teste::coluna_unica;
using teste::segredo_teste;

namespace {

// Calls the text rule directly, with no table, secret or log involved.
std::string limpo(const std::string& texto, bool urls, bool anon) { return limpar_texto(Value(texto), urls, anon); }

}  // namespace

TEST(Limpeza, CasosDeTexto) {
  struct Caso {
    std::string entrada;
    bool urls, anon;
    std::string esperado;
  };
  // E-mail addresses go whatever the flags; URLs, mentions and phone numbers each need theirs. A
  // URL runs to the next space, so ",agora" goes with it. Markers are set off by spaces, then runs
  // of white space shrink to one, no-break and em spaces included. A mention stops at "ã", which
  // leaves "ão" behind. A phone needs nine characters from first to last digit, separators
  // counted: "1 2 3 4 5" has nine and goes, "12345678" has eight and stays. Non-Latin digits count
  // as well.
  const std::vector<Caso> casos = {
      {"veja  https://x.com/a?b=1   agora", true, false, "veja [URL_REMOVIDA] agora"},
      {"veja:https://x.com/a,agora", true, false, "veja: [URL_REMOVIDA]"},
      {"site www.exemplo.com.br e mail a.b@c.com", false, false, "site www.exemplo.com.br e mail [EMAIL_REMOVIDO]"},
      {"site www.exemplo.com.br", true, false, "site [URL_REMOVIDA]"},
      {"fala @maria_1 e @joão", false, true, "fala [USUARIO_REMOVIDO] e [USUARIO_REMOVIDO] ão"},
      {"fala @maria_1", false, false, "fala @maria_1"},
      {"a@b.com", false, true, "[EMAIL_REMOVIDO]"},
      {"tel 12345678 fim", false, true, "tel 12345678 fim"},
      {"tel 123456789 fim", false, true, "tel [TELEFONE_POSSIVEL_REMOVIDO] fim"},
      {"cod 1 2 3 4 5 ok", false, true, "cod [TELEFONE_POSSIVEL_REMOVIDO] ok"},
      {"cod 1 2 3 4 ok", false, true, "cod 1 2 3 4 ok"},
      {"ligue +55 11 91234-5678!", false, true, "ligue + [TELEFONE_POSSIVEL_REMOVIDO] !"},
      {"ligue (11) 98765-4321", false, true, "ligue ( [TELEFONE_POSSIVEL_REMOVIDO]"},
      {"tel 123456789 fim", false, false, "tel 123456789 fim"},
      {"  muito\t\tespaço\n\u00a0aqui\u2003 ", false, false, "muito espaço aqui"},
      {"árabe ١٢٣٤٥٦٧٨٩ dígitos", false, true, "árabe [TELEFONE_POSSIVEL_REMOVIDO] dígitos"},
  };
  for (const auto& c : casos) EXPECT_EQ(limpo(c.entrada, c.urls, c.anon), c.esperado) << c.entrada;
}

TEST(Limpeza, TabelaIdentidadesERegistro) {
  // The rows mix types on purpose: the text cells are a string, a null, a number and a boolean,
  // and the identities include blanks, a null and a number.
  RecordTable corpus = RecordTable::from_records({
      Object{{"texto", "oi @ana"}, {"autor", "abc"}, {"author_channel_id", "UCx"}, {"autor_channel_id", "UCx"}},
      Object{{"texto", nullptr}, {"autor", "   "}, {"author_channel_id", nullptr}, {"autor_channel_id", "UCy"}},
      Object{{"texto", 3.5}, {"autor", " abc"}, {"author_channel_id", 17}, {"autor_channel_id", nullptr}},
      Object{{"texto", true}, {"autor", "abc"}, {"author_channel_id", ""}, {"autor_channel_id", "UCz"}},
  });
  const RecordTable original = corpus;
  RecordTable r = limpar_anonimizar(corpus, true, true, segredo_teste());
  EXPECT_EQ(corpus.records(), original.records());
  EXPECT_EQ(r.column_names(), corpus.column_names());
  EXPECT_EQ(r.at(0, "texto"), Value("oi [USUARIO_REMOVIDO]"));
  // A null text becomes an empty string, while a number and a boolean are turned into text, the
  // latter as "True".
  EXPECT_EQ(r.at(1, "texto"), Value(""));
  EXPECT_EQ(r.at(2, "texto"), Value("3.5"));
  EXPECT_EQ(r.at(3, "texto"), Value("True"));
  // HMAC-SHA-256 of "abc" under the test secret, computed outside the program.
  EXPECT_EQ(r.at(0, "autor"), Value("anon_dc6a226c4615"));
  // Equal names must share a pseudonym so that one author's comments stay linked.
  EXPECT_EQ(r.at(3, "autor"), r.at(0, "autor"));
  // The name is not trimmed before hashing: " abc" with a leading space is another author than
  // "abc". A name made of spaces only has no identity and gives an empty string instead of a
  // pseudonym.
  EXPECT_NE(r.at(2, "autor"), r.at(0, "autor"));
  EXPECT_EQ(r.at(1, "autor"), Value(""));
  EXPECT_EQ(r.at(1, "author_channel_id"), Value(""));
  // A numeric id is given a pseudonym like a text one, while a null or empty id becomes an empty
  // string.
  EXPECT_EQ(r.at(2, "author_channel_id"), Value("anon_792b975b916f"));
  EXPECT_EQ(r.at(3, "author_channel_id"), Value(""));
  // The collected channel id gets the same pseudonym as the same value elsewhere.
  EXPECT_EQ(r.at(0, "autor_channel_id"), r.at(0, "author_channel_id"));
  // The table must agree with the single-value function under the same secret, which ties the two
  // paths together.
  EXPECT_EQ(r.at(1, "autor_channel_id"), Value(_anonimizar_valor(Value("UCy"), segredo_teste())));
  EXPECT_EQ(r.at(2, "autor_channel_id"), Value(""));
  EXPECT_EQ(teste::fim_da_linha(teste::ultima_linha_do_log()), "limpeza | linhas=4, urls=True, anonimização=True");

  // With anonymising off the default-built secret is accepted and the identity columns pass
  // through untouched. The last argument turns logging off.
  RecordTable sem_anon = limpar_anonimizar(corpus, false, false, SegredoPseudonimo(), "texto", false);
  EXPECT_EQ(sem_anon.column("autor").cells, corpus.column("autor").cells);
  EXPECT_EQ(sem_anon.column("autor_channel_id").cells, corpus.column("autor_channel_id").cells);
  // Still the line of the earlier call: had this one logged, it would show other flags.
  EXPECT_EQ(teste::fim_da_linha(teste::ultima_linha_do_log()), "limpeza | linhas=4, urls=True, anonimização=True");

  EXPECT_EQ(teste::mensagem_de_erro<ValueError>(
                [&] { limpar_anonimizar(corpus, true, true, segredo_teste(), "comentario"); }),
            "A coluna de texto 'comentario' não foi encontrada.");
  // The suggestion path must refuse a missing text column just as direct cleaning does.
  EXPECT_THROW(sugerir_limpeza(corpus, true, true, segredo_teste(), "comentario"), ValueError);
}

TEST(Limpeza, PseudonimoDependeDoSegredo) {
  const RecordTable corpus = RecordTable::from_records({Object{{"texto", "t"}, {"autor", "abc"}}});
  // Returns the pseudonym that the single author "abc" receives under a given secret, so the
  // checks below differ only in the key.
  auto autor = [&](const SegredoPseudonimo& s) {
    return _texto(limpar_anonimizar(corpus, false, true, s).at(0, "autor"));
  };
  // Whoever hashes the public display name without the secret finds nothing.
  EXPECT_NE(autor(segredo_teste()), "anon_ba7816bf8f01");
  // The same name under another key gives another pseudonym, so tables can be linked only if they
  // were processed with the same secret.
  EXPECT_EQ(autor(SegredoPseudonimo("outra-chave")), "anon_1e3ec5151c3a");
  // A new secret has a key of 64 characters, and two calls must not return the same one. A project
  // therefore has to keep its secret: with a fresh one, earlier pseudonyms no longer match.
  const SegredoPseudonimo novo = novo_segredo_pseudonimo();
  EXPECT_EQ(novo.chave().size(), 64u);
  EXPECT_NE(novo.chave(), novo_segredo_pseudonimo().chave());
  EXPECT_EQ(autor(novo), autor(novo));
  // A secret built without a key is refused once anonymising is on, by direct cleaning and by the
  // suggestions alike.
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { limpar_anonimizar(corpus, false, true, SegredoPseudonimo()); }),
            "A pseudonimização de autores precisa do segredo do projeto.");
  EXPECT_THROW(sugerir_limpeza(corpus, false, true, SegredoPseudonimo()), ValueError);
}

TEST(Limpeza, SugestoesMotivosEPrioridade) {
  RecordTable corpus = RecordTable::from_records({
      Object{{"texto", "tel 123456789 fim"}, {"autor", "abc"}, {"status_revisao", "Aceito"}, {"x", 1}},
      Object{{"texto", "já limpo"}, {"autor", "abc"}, {"status_revisao", "Aceito"}, {"x", 2}},
      Object{{"texto", "veja https://a.b/c e a@b.com"}, {"autor", nullptr}, {"status_revisao", nullptr}, {"x", 3}},
      Object{{"texto", "oi  @ana"}, {"autor", "z"}, {"status_revisao", nullptr}, {"x", 4}},
  });
  RecordTable s = sugerir_limpeza(corpus, true, true, segredo_teste());
  const std::vector<std::string> esperadas = {
      "texto",           "autor",          "status_revisao",  "x",
      "texto_sugerido",  "autor_sugerido", "limpeza_status",  "estado_decisao",
      "origem_sugestao", "data_sugestao",  "motivos_limpeza", "prioridade_revisao"};
  // The original columns come first and unchanged, followed by the proposals and then the review
  // fields. autor_sugerido is there because the corpus has autor and anonymising is on.
  EXPECT_EQ(s.column_names(), esperadas);
  EXPECT_EQ(s.column("texto").cells, corpus.column("texto").cells);
  EXPECT_EQ(s.column("autor").cells, corpus.column("autor").cells);
  // Spacing is the fallback reason, given when the text changes but holds no URL, e-mail or
  // mention. Row 3 also has a double space, yet reports only its mention.
  EXPECT_EQ(s.at(0, "motivos_limpeza"), Value("normalização de espaços"));
  EXPECT_EQ(s.at(0, "prioridade_revisao"), Value("alta"));
  EXPECT_EQ(s.at(1, "motivos_limpeza"), Value(""));
  // Priority follows the text alone: this row's author gets a pseudonym, but its text stays the
  // same and so it is "normal".
  EXPECT_EQ(s.at(1, "prioridade_revisao"), Value("normal"));
  // The reasons are judged on the original text, where the at sign inside the address also counts
  // as a mention. Without anonymising, the same row reports the e-mail only.
  EXPECT_EQ(s.at(2, "motivos_limpeza"), Value("URL; e-mail; usuário"));
  EXPECT_EQ(s.at(3, "motivos_limpeza"), Value("usuário"));
  EXPECT_EQ(s.at(0, "autor_sugerido"), Value("anon_dc6a226c4615"));
  // Lists the identity columns that have a proposal, by their original names; texto_sugerido does
  // not count as one.
  EXPECT_EQ(identidades_sugeridas(s), std::vector<std::string>{"autor"});
  for (size_t i = 0; i < s.rows(); ++i) {
    EXPECT_EQ(s.at(i, "status_revisao"), Value("Sugerido"));
    EXPECT_EQ(s.at(i, "limpeza_status"), Value("pendente"));
    EXPECT_EQ(s.at(i, "estado_decisao"), Value("em revisão"));
    EXPECT_EQ(s.at(i, "origem_sugestao"), Value("regra determinística"));
    // The whole batch carries one timestamp, so its rows can be recognised as a single run.
    EXPECT_EQ(s.at(i, "data_sugestao"), s.at(0, "data_sugestao"));
  }
  // Without anonymising, the mention is no reason and the at sign stays.
  RecordTable sem = sugerir_limpeza(corpus, false, false, SegredoPseudonimo());
  EXPECT_FALSE(sem.has_column("autor_sugerido"));
  EXPECT_TRUE(identidades_sugeridas(sem).empty());
  EXPECT_EQ(sem.at(2, "motivos_limpeza"), Value("e-mail"));
  EXPECT_EQ(sem.at(3, "motivos_limpeza"), Value("normalização de espaços"));
}

TEST(Limpeza, ConsolidacaoDasSugestoes) {
  // Each row reaches its decision differently. In row 0 the rejection in limpeza_status outweighs
  // "Editado". Row 2 is still pending there but "Aceito" in status_revisao. Row 3 is only
  // "Sugerido", but its "OK" is in the accepted list passed below, whatever the case.
  RecordTable s = RecordTable::from_records({
      Object{{"texto", "a"},
             {"texto_sugerido", "A"},
             {"autor", "x"},
             {"autor_sugerido", "anon_x"},
             {"limpeza_status", "rejeitada"},
             {"status_revisao", "Editado"},
             {"estado_decisao", "em revisão"},
             {"motivos_limpeza", "m"},
             {"valor_sugerido", "v"}},
      Object{{"texto", "b"},
             {"texto_sugerido", "B"},
             {"autor", "y"},
             {"autor_sugerido", "anon_y"},
             {"limpeza_status", "aceita"},
             {"status_revisao", "Editado"},
             {"estado_decisao", "em revisão"},
             {"motivos_limpeza", ""},
             {"valor_sugerido", "w"}},
      Object{{"texto", "c"},
             {"texto_sugerido", "C"},
             {"autor", "z"},
             {"autor_sugerido", "anon_z"},
             {"limpeza_status", "pendente"},
             {"status_revisao", "Aceito"},
             {"estado_decisao", "em revisão"},
             {"motivos_limpeza", ""},
             {"valor_sugerido", nullptr}},
      Object{{"texto", "d"},
             {"texto_sugerido", "D"},
             {"autor", "w"},
             {"autor_sugerido", "anon_w"},
             {"limpeza_status", "OK"},
             {"status_revisao", "Sugerido"},
             {"estado_decisao", "em revisão"},
             {"motivos_limpeza", ""},
             {"valor_sugerido", nullptr}},
  });
  RecordTable r = aplicar_sugestoes_limpeza(s, "texto", {"ok"});
  // The proposals and cleaning fields are removed once merged. valor_sugerido stays although its
  // name ends like a proposal column, since it has no valor column beside it.
  EXPECT_EQ(r.column_names(),
            (std::vector<std::string>{"texto", "autor", "status_revisao", "estado_decisao", "valor_sugerido"}));
  EXPECT_EQ(r.column("texto").cells, (std::vector<Value>{"a", "B", "C", "D"}));
  // A rejected text keeps its text, never its author's name.
  EXPECT_EQ(r.column("autor").cells, (std::vector<Value>{"anon_x", "anon_y", "anon_z", "anon_w"}));
  // The merged status no longer tells how a row was accepted: "Editado" and "Aceito" both end as
  // "Confirmado", and estado_decisao is brought into line with it.
  EXPECT_EQ(r.column("status_revisao").cells,
            (std::vector<Value>{"Rejeitado", "Confirmado", "Confirmado", "Confirmado"}));
  EXPECT_EQ(r.column("estado_decisao").cells,
            (std::vector<Value>{"rejeitado", "confirmado", "confirmado", "confirmado"}));

  // Without status_revisao the decision rests on limpeza_status alone; the
  // default accepted states include "aceitar".
  RecordTable so_limpeza = s.select({"texto", "texto_sugerido", "limpeza_status"});
  // Row 0 now reads "ACEITAR" and row 1 "aceita", so both take their proposal. Row 2 is pending,
  // and the "OK" of row 3 is not among the defaults, so "c" and "d" stay.
  so_limpeza.set(0, "limpeza_status", "ACEITAR");
  RecordTable r2 = aplicar_sugestoes_limpeza(so_limpeza);
  // Decision columns are updated only where they exist; none are added to a table that came
  // without them.
  EXPECT_EQ(r2.column_names(), std::vector<std::string>{"texto"});
  EXPECT_EQ(r2.column("texto").cells, (std::vector<Value>{"A", "B", "c", "d"}));

  const RecordTable sem_status = s.select({"texto", "texto_sugerido"});
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { aplicar_sugestoes_limpeza(sem_status); }),
            "As sugestões precisam conter texto, texto_sugerido e limpeza_status.");
}

// The committed corpus against the independent reading of the same rules.
TEST(Limpeza, CorpusDeReferencia) {
  RecordTable corpus = teste::tabela_jsonl("corpus/corpus.jsonl");
  auto esperado = teste::ler_jsonl("corpus/esperado_limpeza.jsonl");
  ASSERT_EQ(esperado.size(), corpus.rows());
  struct Opcao {
    std::string nome;
    bool urls, anon;
  };
  // nome selects the expected columns, such as texto_tudo and motivos_tudo, so each set of flags
  // has its own reference.
  for (const Opcao& o : {Opcao{"tudo", true, true}, Opcao{"nada", false, false}, Opcao{"so_anon", false, true}}) {
    RecordTable s = sugerir_limpeza(corpus, o.urls, o.anon, segredo_teste());
    // Logging is off for this call. Its texts and the proposals of the suggestion run are compared
    // with the same reference, so the two paths cannot drift apart.
    RecordTable l = limpar_anonimizar(corpus, o.urls, o.anon, segredo_teste(), "texto", false);
    for (size_t i = 0; i < corpus.rows(); ++i) {
      EXPECT_EQ(l.at(i, "texto"), esperado[i].get("texto_" + o.nome)) << o.nome << " linha " << i;
      EXPECT_EQ(s.at(i, "texto_sugerido"), esperado[i].get("texto_" + o.nome)) << o.nome << " linha " << i;
      EXPECT_EQ(s.at(i, "motivos_limpeza"), esperado[i].get("motivos_" + o.nome)) << o.nome << " linha " << i;
      // Identities change only when anonymising, and they do not depend on the URL flag, so one
      // set of reference columns serves both options.
      if (o.anon) {
        EXPECT_EQ(l.at(i, "autor"), esperado[i].get("autor_anon")) << i;
        EXPECT_EQ(l.at(i, "author_channel_id"), esperado[i].get("author_channel_id_anon")) << i;
        EXPECT_EQ(l.at(i, "autor_channel_id"), esperado[i].get("autor_channel_id_anon")) << i;
      }
    }
  }
}
