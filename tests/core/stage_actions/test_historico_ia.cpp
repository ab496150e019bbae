// The AI results a project holds, read back for the AI screen: the
// demonstration's simulated suggestions with their decisions, a research
// project's result with the decisions taken after it, and none when the
// active dataset's line holds no AI analysis.
#include <gtest/gtest.h>

#include "common/celula.h"
#include "common/sqlite.h"
#include "services/ai/ai_batch.h"
#include "services/demo_project/demo_project.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/decisoes_ia.h"
#include "services/stage_actions/historico_ia.h"
#include "test_env.h"

using namespace corvela;

namespace {

// A missing column gives a marker text in each row instead of an error, so a failed comparison
// says what is wrong. For a table without rows the result is empty whether or not the column
// exists.
std::vector<std::string> coluna(const RecordTable& t, const char* nome) {
  std::vector<std::string> v;
  for (size_t i = 0; i < t.rows(); ++i) v.push_back(t.has_column(nome) ? _texto(t.at(i, nome)) : "sem a coluna");
  return v;
}

// Opens a new connection for each call, so it counts what the project has committed.
int64_t contar(const ProjectStore& store, const std::string& sql) {
  return Database(store.database_path()).scalar(sql).as_int();
}

// The record ids are set here, and the tests expect the same r1 to r4 back in id_texto after the
// import.
RecordTable corpus_de_quatro() {
  RecordTable corpus;
  corpus.set_column("record_id", {Value("r1"), Value("r2"), Value("r3"), Value("r4")});
  corpus.set_column("texto", {Value("um"), Value("dois"), Value("três"), Value("quatro")});
  return corpus;
}

}  // namespace

TEST(HistoricoIA, ADemonstracaoMostraAsSugestoesSimuladasEAsDecisoes) {
  auto demo = criar_ou_reiniciar_demonstracao(teste::nova_pasta("demo") / "demo");
  // Counted before reading the history and again at the end, to prove that reading adds neither a
  // journal event nor a project_meta row.
  const int64_t eventos = contar(*demo, "SELECT COUNT(*) FROM methodological_events");
  const int64_t meta = contar(*demo, "SELECT COUNT(*) FROM project_meta");
  const auto h = ler_historico_ia(*demo);
  ASSERT_TRUE(h);
  // Taken from the store, so the checks hold for a sample of any size: one analysis and one
  // decision for each record.
  const auto n = static_cast<size_t>(demo->contar_registros());
  ASSERT_EQ(h->resultado.rows(), n);
  EXPECT_EQ(h->analises, static_cast<int64_t>(n));
  EXPECT_EQ(h->decisoes, static_cast<int64_t>(n));
  EXPECT_EQ(h->nome, "Amostra sintética");
  EXPECT_EQ(h->dataset_ia_id, demo->active_dataset_id());
  EXPECT_TRUE(h->resultado.has_column(h->coluna_texto));
  // The sample itself lacks the AI's columns: they come from the AI records.
  EXPECT_EQ(coluna(h->resultado, "id_texto"), coluna(h->resultado, "record_id"));
  // The simulated suggestion repeats the record's lexical category. Equality row by row thus also
  // shows that each AI record was joined to its own comment.
  EXPECT_EQ(coluna(h->resultado, "categoria_principal_ia"), coluna(h->resultado, "categorias_lexicais"));
  EXPECT_EQ(coluna(h->resultado, "provedor_ia"), std::vector<std::string>(n, "Simulação sintética"));
  EXPECT_EQ(coluna(h->resultado, "justificativa_ia"),
            std::vector<std::string>(n, "Sugestão sintética para demonstrar revisão humana."));
  EXPECT_EQ(coluna(h->resultado, "decisao_pesquisador"), std::vector<std::string>(n, "exemplo revisado"));
  EXPECT_EQ(contar(*demo, "SELECT COUNT(*) FROM methodological_events"), eventos);
  EXPECT_EQ(contar(*demo, "SELECT COUNT(*) FROM project_meta"), meta);
}

TEST(HistoricoIA, UmProjetoReabertoMostraOResultadoComAsDecisoesSeguintes) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  const std::string fonte = store->importar_dataframe(corpus_de_quatro(), "corpus");
  // The second argument is null, so the batch gets no object to work with there; the statuses it
  // yields are compared later and not spelled out.
  BatchResult r = analisar_lote(corpus_de_quatro(), nullptr, "Manual", {}, "texto");
  const std::string ia = *armazenar_resultado_ia(store.get(), fonte, r, PedidoAnaliseIA{});
  // Decisions are registered on a copy, which keeps r.dataframe as the reference for the statuses.
  RecordTable resultado = r.dataframe;
  const auto revisao =
      registrar_decisao_ia(store.get(), resultado, DECISAO_ACEITA, {"Ana", "Manual", ia}, std::vector<size_t>{1, 3});
  ASSERT_TRUE(revisao);
  ASSERT_EQ(store->active_dataset_id(), *revisao);

  const auto h = ler_historico_ia(*store);
  ASSERT_TRUE(h);
  // The history reports the reviewed dataset, not the earlier AI result, while its origin is still
  // the imported corpus two steps back.
  EXPECT_EQ(h->dataset_ia_id, *revisao);
  EXPECT_EQ(h->dataset_origem_id, fonte);
  EXPECT_EQ(h->nome, "Análise contextual por IA");
  EXPECT_EQ(h->coluna_texto, "texto");
  EXPECT_EQ(h->analises, 4);
  // Four analyses but two decisions: records nobody decided on stay in the result with an empty
  // decision.
  EXPECT_EQ(h->decisoes, 2);
  EXPECT_EQ(coluna(h->resultado, "id_texto"), (std::vector<std::string>{"r1", "r2", "r3", "r4"}));
  EXPECT_EQ(coluna(h->resultado, "decisao_pesquisador"),
            (std::vector<std::string>{"", DECISAO_ACEITA, "", DECISAO_ACEITA}));
  EXPECT_EQ(coluna(h->resultado, "status_ia"), coluna(r.dataframe, "status_ia"));
}

TEST(HistoricoIA, NadaQuandoALinhaDoDatasetAtivoNaoTemAnaliseDeIA) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  // No dataset exists yet, and that gives an empty answer and not an error. The next check does
  // the same for a corpus that was imported but not analysed.
  EXPECT_FALSE(ler_historico_ia(*store));
  const std::string fonte = store->importar_dataframe(corpus_de_quatro(), "corpus");
  EXPECT_FALSE(ler_historico_ia(*store));
  armazenar_resultado_ia(store.get(), fonte, analisar_lote(corpus_de_quatro(), nullptr, "Manual", {}, "texto"),
                         PedidoAnaliseIA{});
  // Confirms that the project now has a history to show, so the last check can fail to find one
  // just because of the new import.
  ASSERT_TRUE(ler_historico_ia(*store));
  // Another corpus imported afterwards is a line of its own.
  store->importar_dataframe(corpus_de_quatro(), "outro corpus");
  // The analysis is still stored in the project, but the active dataset doesn't descend from it.
  EXPECT_FALSE(ler_historico_ia(*store));
}
