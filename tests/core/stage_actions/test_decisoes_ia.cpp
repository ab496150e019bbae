// The researcher's decisions over an AI result: chained versions with their
// journal events and human-decision records, refusals that change nothing,
// the legacy diary without a project, and the export beside the project.
#include <gtest/gtest.h>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/sqlite.h"
#include "services/ai/ai_batch.h"
#include "services/diario_metodologico/diario_metodologico.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/decisoes_ia.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// `resultado` is the in-memory table the tests change directly, while `ia` names the version
// already stored from it. Changing one leaves the other as it was.
struct Cenario {
  std::shared_ptr<ProjectStore> store;
  std::string fonte;
  std::string ia;
  RecordTable resultado;
};

// Four texts analysed in Manual mode and stored as the AI result.
Cenario cenario() {
  Cenario c;
  c.store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  RecordTable corpus;
  // The analysis carries these ids into `id_texto`, and the tests look them up by value, such as
  // "r2" for row 1.
  corpus.set_column("record_id", {Value("r1"), Value("r2"), Value("r3"), Value("r4")});
  corpus.set_column("texto", {Value("um"), Value("dois"), Value("três"), Value("quatro")});
  c.fonte = c.store->importar_dataframe(corpus, "corpus");
  BatchResult r = analisar_lote(corpus, nullptr, "Manual", {}, "texto");
  // The dereference relies on the batch being stored: a wholly failed batch would throw here, and
  // a cancelled one would give an empty id.
  c.ia = *armazenar_resultado_ia(c.store.get(), c.fonte, r, PedidoAnaliseIA{});
  c.resultado = r.dataframe;
  return c;
}

// Opens its own connection, so it sees only what the store has committed. The query must yield a
// single number.
int64_t contar(const ProjectStore& store, const std::string& sql) {
  return Database(store.database_path()).scalar(sql).as_int();
}

// Gives an empty string for a version without a lineage row. Only the first row is read, so a
// second parent would go unnoticed.
std::string pai_de(const ProjectStore& store, const std::string& filho) {
  Database db(store.database_path());
  Statement s = db.prepare("SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = ?");
  s.bind(1, filho);
  return s.step() ? s.column_text(0) : "";
}

// Cells are compared as text, so a row without a decision appears as an empty string in the
// expected lists.
std::vector<std::string> coluna(const RecordTable& t, const char* nome) {
  std::vector<std::string> v;
  for (size_t i = 0; i < t.rows(); ++i) v.push_back(_texto(t.at(i, nome)));
  return v;
}

}  // namespace

TEST(DecisoesIA, DecisoesSucessivasFormamUmaCadeiaComUmRegistroPorTexto) {
  Cenario c = cenario();
  c.resultado.set(1, "status_ia", "erro: limite");  // a failed text is decided like the others
  AutoriaDecisaoIA autoria{"Ana", "Manual", c.ia};
  auto aceita = registrar_decisao_ia(c.store.get(), c.resultado, DECISAO_ACEITA, autoria);
  ASSERT_TRUE(aceita);
  // The caller's table is changed in place, besides being stored as a new version, so the screen
  // and the project agree without reading the version back.
  EXPECT_EQ(coluna(c.resultado, "decisao_pesquisador"), std::vector<std::string>(4, DECISAO_ACEITA));
  // The caller has to move the base forward. Without this line the rejection would hang from the
  // AI result instead of the acceptance, and the chain would fork.
  autoria.base_id = aceita;
  auto rejeitada = registrar_decisao_ia(c.store.get(), c.resultado, DECISAO_REJEITADA, autoria);
  ASSERT_TRUE(rejeitada);

  EXPECT_EQ(pai_de(*c.store, c.ia), c.fonte);
  EXPECT_EQ(pai_de(*c.store, *aceita), c.ia);
  EXPECT_EQ(pai_de(*c.store, *rejeitada), *aceita);
  // Read after the rejection was stored: the earlier version keeps its own decision. Row 1 is the
  // text marked as failed above.
  EXPECT_EQ(c.store->carregar_dataset(*aceita).at(1, "decisao_pesquisador").as_text(), DECISAO_ACEITA);
  // The wording is matched literally and not through the constant, so a new wording of
  // DECISAO_ACEITA would bring this count from 4 to 0.
  EXPECT_EQ(contar(*c.store, "SELECT COUNT(*) FROM human_decisions WHERE dataset_id = '" + *aceita +
                                 "' AND decision = 'aceita pelo pesquisador' AND researcher = 'Ana'"),
            4);
  // Records are counted per version: the rejection adds four of its own, beside the four of the
  // acceptance.
  EXPECT_EQ(contar(*c.store, "SELECT COUNT(*) FROM human_decisions WHERE dataset_id = '" + *rejeitada + "'"), 4);
  const Object ultimo = c.store->eventos().back();
  EXPECT_EQ(ultimo.get("event").as_text(), "decisão humana");
  EXPECT_EQ(ultimo.get("dataset_id").as_text(), *rejeitada);
}

TEST(DecisoesIA, EdicaoAlteraApenasAPrimeiraOcorrenciaERegistraMesmoSemMudanca) {
  Cenario c = cenario();
  // The ids are now r1, r2, r2, r4, so a lookup by id could land on row 1 or row 2. The edit must
  // touch row 1 alone.
  c.resultado.set(2, "id_texto", "r2");  // the same text twice
  ASSERT_EQ(linha_do_texto(c.resultado, "r2"), 1u);
  // The result is an optional, so a match at row 0 stays distinct from no match at all.
  EXPECT_FALSE(linha_do_texto(c.resultado, "r9"));

  AutoriaDecisaoIA autoria{"AB", "Manual", c.ia};
  // The three strings are the category, the justification and the observations, in that order. The
  // spaces around "Ironia" are there to be trimmed.
  auto id = editar_sugestao_ia(c.store.get(), c.resultado, 1, {"  Ironia ", "por quê", ""}, autoria);
  ASSERT_TRUE(id);
  EXPECT_EQ(coluna(c.resultado, "categoria_principal_ia")[1], "Ironia");
  // Row 2 has the same id but stays undecided: the edit goes by row number and does not spread to
  // rows with an equal id.
  EXPECT_EQ(coluna(c.resultado, "decisao_pesquisador"), (std::vector<std::string>{"", DECISAO_EDITADA, "", ""}));
  Database db(c.store->database_path());
  Statement s = db.prepare("SELECT record_id, decision, rationale FROM human_decisions WHERE dataset_id = ?");
  s.bind(1, *id);
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0), "r2");
  EXPECT_EQ(s.column_text(1), DECISAO_EDITADA);
  // The rationale is compared as exact text, so key order, spacing and the unescaped "ê" all
  // matter. The observations are listed although they stayed empty on both sides.
  EXPECT_EQ(s.column_text(2),
            "{\"valores_anteriores\": {\"categoria_principal_ia\": \"\", \"justificativa_ia\": \"\", "
            "\"observacoes_interpretativas_ia\": \"\"}, \"valores_posteriores\": {\"categoria_principal_ia\": "
            "\"Ironia\", \"justificativa_ia\": \"por quê\", \"observacoes_interpretativas_ia\": \"\"}}");
  // An edit leaves one record for its version, unlike a decision over the whole table, which
  // leaves one for every text.
  EXPECT_FALSE(s.step());

  // Saving again without any change is still a decision with its own version.
  autoria.base_id = id;
  auto de_novo = editar_sugestao_ia(c.store.get(), c.resultado, 1, sugestao_da_linha(c.resultado, 1), autoria);
  ASSERT_TRUE(de_novo);
  EXPECT_EQ(pai_de(*c.store, *de_novo), *id);
  EXPECT_EQ(c.store->eventos().back().get("event").as_text(), "edição humana");
}

TEST(DecisoesIA, RecusasNaoMudamNada) {
  Cenario c = cenario();
  // A copy is needed because the decision functions write into the table they receive. Comparing
  // with it shows that the refusal comes before the first write.
  const RecordTable antes = c.resultado;
  const int64_t datasets = contar(*c.store, "SELECT COUNT(*) FROM datasets");
  // A name made only of spaces counts as missing, just like the empty one in the next call.
  EXPECT_THROW(registrar_decisao_ia(c.store.get(), c.resultado, DECISAO_ACEITA, {"  ", "Manual", c.ia}), ValueError);
  EXPECT_THROW(editar_sugestao_ia(c.store.get(), c.resultado, 0, {"x", "", ""}, {"", "Manual", c.ia}), ValueError);
  // Marked only now, since the scenario itself has to store two versions, which a read-only
  // demonstration would refuse.
  c.store->marcar_demonstracao(true);
  // Written as a try block because the message is checked too. The explicit failure covers the
  // case in which nothing is thrown.
  try {
    registrar_decisao_ia(c.store.get(), c.resultado, DECISAO_ACEITA, {"Ana", "Manual", c.ia});
    ADD_FAILURE() << "decisão aceita numa demonstração";
  } catch (const PermissionError& e) {
    EXPECT_STREQ(e.what(), "Crie uma cópia editável da demonstração para registrar decisões humanas.");
  }
  // The researcher's name is valid here, so the demonstration is the only ground left for
  // refusing.
  EXPECT_THROW(editar_sugestao_ia(c.store.get(), c.resultado, 0, {"x", "", ""}, {"Ana", "Manual", c.ia}),
               PermissionError);
  EXPECT_EQ(coluna(c.resultado, "decisao_pesquisador"), coluna(antes, "decisao_pesquisador"));
  // An edit also writes the suggestion columns, so the decision column alone would not show a
  // half-applied edit.
  EXPECT_EQ(coluna(c.resultado, "categoria_principal_ia"), coluna(antes, "categoria_principal_ia"));
  EXPECT_EQ(contar(*c.store, "SELECT COUNT(*) FROM datasets"), datasets);
}

TEST(DecisoesIA, SemProjetoSoODiarioLegadoRegistra) {
  Cenario c = cenario();
  auto id = editar_sugestao_ia(nullptr, c.resultado, 0, {"Humor", "", ""}, {"Ana", "Assistido", std::nullopt});
  // Without a project there is no version to name, so the id is empty even though the edit was
  // recorded.
  EXPECT_FALSE(id);
  const Object evento = diario::ler_eventos().back();
  EXPECT_EQ(evento.get("evento").as_text(), "edição humana");
  const Object dados = evento.get("dados").as_object();
  EXPECT_EQ(dados.get("identificador_texto").as_text(), "r1");
  EXPECT_EQ(dados.get("modo").as_text(), "Assistido");
  // All three fields are listed, though only the category received a value.
  EXPECT_EQ(dados.get("campos_editados").as_list().size(), 3u);

  EXPECT_FALSE(registrar_decisao_ia(nullptr, c.resultado, DECISAO_REJEITADA, {"Ana", "Manual", std::nullopt}));
  // A decision over the whole table logs how many texts it covered, here the 4 rows of the
  // scenario.
  EXPECT_EQ(diario::ler_eventos().back().get("dados").as_object().get("quantidade_textos").as_int(), 4);
}

TEST(DecisoesIA, ExportacaoRecusaArquivosDoProjetoERegistraOFormato) {
  Cenario c = cenario();
  const std::string banco = ler_arquivo(c.store->database_path());
  // Writing to this path would replace the project's own database, so the destination is refused,
  // and the next check shows that no export was recorded.
  EXPECT_THROW(exportar_resultado_da_etapa_ia(c.store.get(), c.resultado, c.store->database_path(), "csv", c.fonte),
               ValueError);
  EXPECT_EQ(contar(*c.store, "SELECT COUNT(*) FROM exports"), 0);

  const fs::path destino = teste::nova_pasta("fora") / "ia.xlsx";
  EXPECT_TRUE(exportar_resultado_da_etapa_ia(c.store.get(), c.resultado, destino, "excel", c.fonte).registrada);
  EXPECT_TRUE(fs::is_regular_file(destino));
  // The stored format is the requested one with "IA/" in front, which tells these exports from
  // those of the corpus.
  EXPECT_EQ(
      contar(*c.store, "SELECT COUNT(*) FROM exports WHERE format = 'IA/excel' AND dataset_id = '" + c.fonte + "'"), 1);

  // The read-only demonstration gets its file and is told that only the record was refused.
  c.store->marcar_demonstracao(true);
  const fs::path na_demo = teste::nova_pasta("fora") / "ia.csv";
  const ExportacaoIA feita = exportar_resultado_da_etapa_ia(c.store.get(), c.resultado, na_demo, "csv", c.fonte);
  EXPECT_TRUE(fs::is_regular_file(na_demo));
  EXPECT_FALSE(feita.registrada);
  EXPECT_EQ(feita.motivo_sem_registro,
            "A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados.");
  // Still the one record of the Excel export: the demonstration's CSV was written without adding
  // another.
  EXPECT_EQ(contar(*c.store, "SELECT COUNT(*) FROM exports"), 1);
}

TEST(ResultadoDaIA, LoteEmQueTodoTextoFalhouNaoViraVersao) {
  Cenario c = cenario();
  const int64_t antes = contar(*c.store, "SELECT COUNT(*) FROM datasets");
  const std::string ativo = c.store->active_dataset_id();
  BatchResult falho;
  falho.dataframe = c.resultado;
  falho.falhas = 4;
  // The counts by code, 3 and 1, add up to the 4 failures, and the error message below lists both
  // codes.
  falho.falhas_por_codigo = Object{{"categoria_invalida", 3}, {"esquema_invalido", 1}};
  try {
    armazenar_resultado_ia(c.store.get(), c.fonte, falho, PedidoAnaliseIA{});
    ADD_FAILURE() << "lote sem sucesso armazenado";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(),
                 "Nenhum texto foi analisado com sucesso (4 falha(s): categoria_invalida: 3; esquema_invalido: 1). "
                 "Nada foi armazenado.");
  }
  // The refusal does not depend on a project: a wholly failed batch throws even where there is
  // nowhere to store it.
  EXPECT_THROW(armazenar_resultado_ia(nullptr, std::nullopt, falho, PedidoAnaliseIA{}), RuntimeError);
  EXPECT_EQ(contar(*c.store, "SELECT COUNT(*) FROM datasets"), antes);
  EXPECT_EQ(c.store->active_dataset_id(), ativo);

  // One success is a result; a cancelled run and an empty corpus are no failure.
  BatchResult parcial = falho;
  // The failures remain at 4, so what decides is having at least one success and not the share of
  // failures.
  parcial.sucessos = 1;
  EXPECT_TRUE(armazenar_resultado_ia(c.store.get(), c.fonte, parcial, PedidoAnaliseIA{}).has_value());
  BatchResult cancelado = falho;
  // Cancelling takes precedence over the failures: the same batch now returns an empty id instead
  // of throwing.
  cancelado.cancelado = true;
  EXPECT_FALSE(armazenar_resultado_ia(c.store.get(), c.fonte, cancelado, PedidoAnaliseIA{}).has_value());
  // An empty batch has neither successes nor failures, so a lack of successes alone must not be
  // enough to throw.
  EXPECT_NO_THROW(exigir_texto_analisado(BatchResult{}));
}
