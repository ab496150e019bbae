// The researcher's decisions on cleaning suggestions, one row at a time, and
// what the consolidation makes of them.
#include <gtest/gtest.h>

#include "common/celula.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/sqlite.h"
#include "mensagem_de_erro.h"
#include "services/corpus/limpeza.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_limpeza.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Every row gives the cleaning something to change: a link, an e-mail address, extra spaces and a
// telephone number. All four therefore start as pending suggestions, which the counts in the tests
// rely on.
RecordTable sugestoes() {
  RecordTable t;
  t.set_column("record_id", {Value("r0"), Value("r1"), Value("r2"), Value("r3")});
  t.set_column("texto", {Value("veja https://a.org"), Value("fale com x@y.com"), Value("  dois   espaços "),
                         Value("ligue 11 98765 4321")});
  return gerar_previa_limpeza(nullptr, t, true, true);
}

// Reads a cell as text, so that it can be compared with plain strings whatever type it holds.
std::string celula(const RecordTable& t, size_t linha, const char* coluna) { return _texto(t.at(linha, coluna)); }

}  // namespace

TEST(DecisoesDeLimpeza, PreviaContaAsLinhasQueMudariam) {
  RecordTable t;
  // The first text needs no change and the doubled space in the second does; with the null and the
  // number that makes 3.
  t.set_column("texto", {Value("já limpo"), Value("com  espaço"), Value(), Value(7)});
  // A null becomes empty text and a number becomes its text: both are changes.
  EXPECT_EQ(contar_sugestoes_com_mudanca(gerar_previa_limpeza(nullptr, t, true, true)), 3u);
}

TEST(DecisoesDeLimpeza, AceitarERejeitarMarcamSoAsLinhasEscolhidas) {
  const RecordTable original = sugestoes();
  // Row 99 does not exist and is passed over without an error, while row 1 of the same call is
  // still accepted.
  RecordTable t = decidir_sugestoes_limpeza(original, {1, 99}, DecisaoSugestao::Aceitar);
  // Works on the result of the previous call, so the acceptance of row 1 must survive a later
  // decision about another row.
  t = decidir_sugestoes_limpeza(t, {2}, DecisaoSugestao::Rejeitar);
  // The two status columns have to move together: the first is the wording for the researcher, the
  // second the value kept for the cleaning.
  const std::pair<const char*, const char*> esperado[] = {
      {"Sugerido", "pendente"}, {"Aceito", "aceita"}, {"Rejeitado", "rejeitada"}, {"Sugerido", "pendente"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(celula(t, i, "status_revisao"), esperado[i].first) << i;
    EXPECT_EQ(celula(t, i, "limpeza_status"), esperado[i].second) << i;
  }
  // Rows 0 and 3 were in neither call.
  EXPECT_EQ(contar_pendentes_limpeza(t), 2u);
  EXPECT_EQ(celula(original, 1, "status_revisao"), "Sugerido");  // the input is never changed

  // Bulk acceptance leaves the individual decisions as they were.
  RecordTable lote = aceitar_pendentes_limpeza(t);
  EXPECT_EQ(celula(lote, 0, "status_revisao"), "Aceito");
  EXPECT_EQ(celula(lote, 2, "status_revisao"), "Rejeitado");
  EXPECT_EQ(contar_pendentes_limpeza(lote), 0u);
}

TEST(DecisoesDeLimpeza, EdicaoGuardaASugestaoAnteriorEConsolidaOTextoEditado) {
  const RecordTable original = sugestoes();
  const std::string anterior = celula(original, 0, "texto_sugerido");
  // The rest of the test compares against this suggestion, so it stops here if the preview
  // proposes something else.
  ASSERT_EQ(anterior, "veja [URL_REMOVIDA]");
  // The edited text is trimmed at both ends before it becomes the suggestion, and the one it
  // displaces moves to valor_sugerido. An edit also counts as an acceptance, so the row is no
  // longer pending.
  RecordTable t = editar_sugestao_limpeza(original, 0, "  veja o link \n");
  EXPECT_EQ(celula(t, 0, "texto_sugerido"), "veja o link");
  EXPECT_EQ(celula(t, 0, "valor_sugerido"), anterior);
  // The column is created for the whole table by the first edit, and rows that were not edited
  // stay empty in it.
  EXPECT_EQ(celula(t, 1, "valor_sugerido"), "");
  EXPECT_EQ(celula(t, 0, "status_revisao"), "Editado");
  EXPECT_EQ(celula(t, 0, "limpeza_status"), "aceita");
  EXPECT_FALSE(original.has_column("valor_sugerido"));

  // The rejection has to precede the bulk acceptance, which takes whatever is still pending; in
  // the other order row 1 would already be accepted by then.
  t = decidir_sugestoes_limpeza(t, {1}, DecisaoSugestao::Rejeitar);
  RecordTable final = aplicar_sugestoes_limpeza(aceitar_pendentes_limpeza(t));
  EXPECT_EQ(celula(final, 0, "texto"), "veja o link");
  // Consolidation turns an edited row into "Confirmado", while a rejected one keeps both its
  // status and its uncleaned text.
  EXPECT_EQ(celula(final, 0, "status_revisao"), "Confirmado");
  EXPECT_EQ(celula(final, 0, "valor_sugerido"), anterior);
  EXPECT_EQ(celula(final, 1, "texto"), "fale com x@y.com");
  EXPECT_EQ(celula(final, 1, "status_revisao"), "Rejeitado");
  // Nobody decided on row 3; the bulk acceptance did, so its suggestion is applied.
  EXPECT_EQ(celula(final, 3, "texto"), "ligue [TELEFONE_POSSIVEL_REMOVIDO]");

  // The table has rows 0 to 3, so 4 is the first invalid index. Editing refuses it, unlike the
  // acceptance and rejection of lists of rows, which skip it.
  EXPECT_THROW(editar_sugestao_limpeza(original, 4, "x"), ValueError);
}

namespace {

// The first and third comments share an author and a channel, which lets the tests tell a stable
// pseudonym from one drawn anew for each row.
RecordTable coletados() {
  return RecordTable::from_records({
      Object{{"comment_id", "c1"}, {"texto", "oi @ana"}, {"autor", "Ana Souza"}, {"autor_channel_id", "UC123"}},
      Object{{"comment_id", "c2"}, {"texto", "tudo  bem"}, {"autor", "Bia"}, {"autor_channel_id", "UC9"}},
      Object{{"comment_id", "c3"}, {"texto", "de novo"}, {"autor", "Ana Souza"}, {"autor_channel_id", "UC123"}},
  });
}

std::unique_ptr<ProjectStore> projeto(const char* nome) {
  return ProjectStore::create(teste::nova_pasta(nome), nome, "", "Equipe");
}

// The parameters are stored as JSON text and parsed here; an id that is not in the project gives
// an empty object.
Object parametros_do_dataset(ProjectStore& store, const std::string& id) {
  for (const Object& d : store.datasets())
    if (_texto(d.get("dataset_id")) == id) return ler_json(_texto(d.get("parameters_json"))).as_object();
  return {};
}

// No cell of the stored dataset holds any of these values.
void sem_identidades(ProjectStore& store, const std::string& id, const std::vector<std::string>& reais) {
  // Reads the stored version back instead of the table in memory, and looks for the names inside
  // longer texts too, in every column.
  const RecordTable guardado = store.carregar_dataset(id);
  for (const Column& c : guardado.columns())
    for (const Value& v : c.cells.vetor())
      for (const std::string& real : reais) EXPECT_EQ(_texto(v).find(real), std::string::npos) << c.name;
}

}  // namespace

TEST(PseudonimosDoProjeto, LimpezaUsaOSegredoDoProjetoQueOBackupLeva) {
  auto store = projeto("Pseudonimos");
  const std::string origem = store->importar_dataframe(coletados(), "coleta");
  const RecordTable corpus = store->carregar_dataset(origem);
  ResultadoEtapa r = processar_limpeza(store.get(), corpus, origem, true, true);
  // The expected pseudonyms are computed again with the key read from the store, which shows that
  // the cleaning used the project's key and not one of its own.
  const SegredoPseudonimo segredo(store->segredo_pseudonimos());
  EXPECT_EQ(r.tabela.at(0, "autor"), Value(_anonimizar_valor(Value("Ana Souza"), segredo)));
  EXPECT_EQ(r.tabela.at(0, "autor_channel_id"), Value(_anonimizar_valor(Value("UC123"), segredo)));
  // Distinct authors stay distinct, the same author stays linked.
  EXPECT_EQ(r.tabela.at(2, "autor_channel_id"), r.tabela.at(0, "autor_channel_id"));
  EXPECT_NE(r.tabela.at(1, "autor_channel_id"), r.tabela.at(0, "autor_channel_id"));
  sem_identidades(*store, *r.dataset_id, {"Ana Souza", "Bia", "UC123", "UC9"});
  // The scheme is recorded with the dataset, so a later reader can tell how its pseudonyms were
  // made.
  EXPECT_EQ(parametros_do_dataset(*store, *r.dataset_id).get("pseudonimizacao"), Value(ESQUEMA_PSEUDONIMO));

  // Another project has its own key; a restored backup keeps this one.
  EXPECT_NE(projeto("Outro")->segredo_pseudonimos(), segredo.chave());
  // The package is found by replacing the extension of the path that criar_backup returns. Keeping
  // the key through a restore matters because later cleanings must give the same author the same
  // pseudonym.
  const fs::path pacote = fs::path(store->criar_backup()).replace_extension(".tar.gz");
  const fs::path restaurado = ProjectStore::restaurar_backup(pacote, teste::nova_pasta("restauro"));
  EXPECT_EQ(ProjectStore::open(restaurado)->segredo_pseudonimos(), segredo.chave());
}

TEST(PseudonimosDoProjeto, ProjetoAntigoGanhaSegredoNaProximaLimpeza) {
  auto store = projeto("Antigo");
  const fs::path raiz = store->root();
  const std::string origem = store->importar_dataframe(coletados(), "coleta");
  const RecordTable corpus = store->carregar_dataset(origem);
  // The store is released before its database is edited directly and opened again afterwards, so a
  // key held in memory cannot hide the deletion.
  store.reset();
  Database(raiz / "project.sqlite").exec("DELETE FROM project_meta WHERE key = 'segredo_pseudonimos'");
  store = ProjectStore::open(raiz);
  ResultadoEtapa r = processar_limpeza(store.get(), corpus, origem, false, true);
  const std::string segredo = store->segredo_pseudonimos();
  // The cleaning above ran with anonymisation on and had to create the missing key; the pseudonym
  // it wrote is then checked against that same key.
  ASSERT_EQ(segredo.size(), 64u);
  EXPECT_EQ(r.tabela.at(1, "autor"), Value(_anonimizar_valor(Value("Bia"), SegredoPseudonimo(segredo))));
  // Without anonymising, a project that lacks the key is not given one.
  store.reset();
  Database(raiz / "project.sqlite").exec("DELETE FROM project_meta WHERE key = 'segredo_pseudonimos'");
  store = ProjectStore::open(raiz);
  processar_limpeza(store.get(), corpus, origem, true, false);
  EXPECT_EQ(store->_meta("segredo_pseudonimos"), "");
}

TEST(PseudonimosDoProjeto, SugestaoRejeitadaNaoGuardaONomeReal) {
  auto store = projeto("Rejeicao");
  const std::string origem = store->importar_dataframe(coletados(), "coleta");
  const RecordTable corpus = store->carregar_dataset(origem);
  RecordTable previa = gerar_previa_limpeza(store.get(), corpus, true, true);
  // Authors and channels are listed as identity columns, apart from the text the researcher
  // decides on.
  EXPECT_EQ(identidades_sugeridas(previa), (std::vector<std::string>{"autor", "autor_channel_id"}));
  // Rejects the text suggestions of c1 and c2; the bulk acceptance below settles c3, so nothing is
  // pending when the preview is processed.
  previa = decidir_sugestoes_limpeza(previa, {0, 1}, DecisaoSugestao::Rejeitar);
  const RecordTable aceitas = aceitar_pendentes_limpeza(previa);
  ResultadoEtapa r = processar_limpeza(store.get(), corpus, origem, true, true, &aceitas);
  EXPECT_EQ(r.tabela.at(0, "texto"), Value("oi @ana"));  // the rejected text stays as it was
  // The rejection covers the text alone: the author is still replaced by the pseudonym shown in
  // the preview, so a refusal cannot bring a real name into the stored dataset.
  EXPECT_EQ(r.tabela.at(0, "autor"), previa.at(0, "autor_sugerido"));
  sem_identidades(*store, *r.dataset_id, {"Ana Souza", "Bia", "UC123", "UC9"});
}

TEST(PseudonimosDoProjeto, PreviaComOutraEscolhaDeAnonimizacaoRecusada) {
  auto store = projeto("Escolha");
  const std::string origem = store->importar_dataframe(coletados(), "coleta");
  const RecordTable corpus = store->carregar_dataset(origem);
  const size_t antes = store->datasets().size();
  // Both mismatches are tried: a preview without anonymisation processed with it, and the reverse.
  for (bool na_previa : {false, true}) {
    const RecordTable previa = aceitar_pendentes_limpeza(gerar_previa_limpeza(store.get(), corpus, true, na_previa));
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>(
                  [&] { processar_limpeza(store.get(), corpus, origem, true, !na_previa, &previa); }),
              "A prévia foi gerada com outra escolha em \"Anonimizar identificadores\". Gere a prévia novamente antes "
              "de processar.");
  }
  // The refusal comes before anything is written, so neither attempt adds a dataset.
  EXPECT_EQ(store->datasets().size(), antes);
}
