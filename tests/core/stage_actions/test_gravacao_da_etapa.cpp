// A stage's version, its records and its journal event are one unit: when any
// of its writes fails, nothing of the stage is left in the project.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "common/arquivos.h"
#include "common/sqlite.h"
#include "services/ai/ai_batch.h"
#include "services/corpus/limpeza.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/acao_limpeza.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Two comments of one video, with no record_id column. The first text holds both a link and the
// word "ciclovia", the term the dictionary case looks for.
RecordTable corpus() {
  RecordTable t;
  t.set_column("comment_id", {Value("c1"), Value("c2")});
  t.set_column("video_id", {Value("v1"), Value("v1")});
  t.set_column("texto", {Value("A ciclovia nova, veja https://exemplo.org"), Value("O ônibus atrasou")});
  return t;
}

// Members are initialised in the order declared, and each needs the one before it: the import runs
// on the store, and the second connection opens the database file the store made. Reordering them
// breaks the fixture.
struct Projeto {
  std::unique_ptr<ProjectStore> store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  std::string origem = store->importar_dataframe(corpus(), "corpus");
  Database externa{store->database_path()};

  // The table name is joined into the SQL because SQLite can't bind an identifier as a parameter.
  // Counting on a separate connection sees committed rows, so it tells what the stage really left
  // behind.
  int64_t contar(const std::string& tabela) const { return externa.scalar("SELECT COUNT(*) FROM " + tabela).as_int(); }
  // Another program's trigger makes one insert of the stage fail, as a full
  // disk or a killed process would stop it there.
  void falhar_ao_inserir_em(const std::string& tabela) {
    // The trigger is stored in the schema, so it also fires for the store's own connection. ABORT
    // undoes the failing statement but keeps the transaction's earlier writes, so the stage must
    // roll those back itself.
    externa.exec("CREATE TRIGGER falha AFTER INSERT ON " + tabela +
                 " BEGIN SELECT RAISE(ABORT, 'falha simulada'); END");
  }
};

// The name becomes part of the test's name, so it must be unique and keep to ASCII letters, digits
// and underscores.
struct Caso {
  const char* nome;
  const char* tabela_que_falha;
  std::function<void(Projeto&)> etapa;
};

class GravacaoDaEtapaTeste : public testing::TestWithParam<Caso> {};

}  // namespace

TEST_P(GravacaoDaEtapaTeste, UmaFalhaNoMeioNaoDeixaNadaDaEtapa) {
  Projeto p;
  const std::vector<std::string> tabelas = {
      "datasets",        "dataset_records", "dataset_lineage", "processing_runs",     "methodological_events",
      "human_decisions", "ai_analyses",     "exports",         "dictionary_versions", "sources"};
  std::map<std::string, int64_t> antes;
  // The import in the fixture has already written rows, so the counts are compared with this
  // starting point and not with zero.
  for (const auto& t : tabelas) antes[t] = p.contar(t);
  p.falhar_ao_inserir_em(GetParam().tabela_que_falha);

  EXPECT_ANY_THROW(GetParam().etapa(p));

  for (const auto& t : tabelas) EXPECT_EQ(p.contar(t), antes[t]) << t;
  // Row counts can't show a changed pointer: the imported corpus must still be the active dataset.
  EXPECT_EQ(p.store->active_dataset_id(), p.origem);
}

INSTANTIATE_TEST_SUITE_P(
    Etapas, GravacaoDaEtapaTeste,
    testing::Values(Caso{"limpeza_confirmada", "human_decisions",
                         [](Projeto& p) { processar_limpeza(p.store.get(), corpus(), p.origem, true, true); }},
                    Caso{"limpeza_com_sugestoes", "human_decisions",
                         [](Projeto& p) {
                           // The preview's suggestions are accepted first and passed by pointer,
                           // so this case runs the cleaning with a ready list of decisions where
                           // the first case passes none.
                           RecordTable sugestoes = gerar_previa_limpeza(p.store.get(), corpus(), true, true);
                           RecordTable aceitas = aceitar_pendentes_limpeza(sugestoes);
                           processar_limpeza(p.store.get(), corpus(), p.origem, true, true, &aceitas);
                         }},
                    Caso{"classificacao_com_dicionario_externo", "dataset_lineage",
                         [](Projeto& p) {
                           fs::path arquivo = teste::nova_pasta("dic") / "dicionario.csv";
                           escrever_arquivo(arquivo, "categoria,termo\nmobilidade,ciclovia\n");
                           DicionarioDaClassificacao dicionario{ler_dicionario_externo(arquivo), arquivo, {}, {}};
                           try {
                             classificar_e_registrar(p.store.get(), corpus(), p.origem, dicionario);
                           } catch (...) {
                             // The outside dictionary still waits: the next run registers it.
                             EXPECT_TRUE(dicionario.origem_pendente.has_value());
                             // The dictionary is local to this lambda, so its state has to be
                             // checked before leaving. Rethrowing lets the test's EXPECT_ANY_THROW
                             // see the failure.
                             throw;
                           }
                         }},
                    Caso{"analise_ia", "ai_analyses",
                         [](Projeto& p) {
                           // The result is built by hand, so no analysis runs; the added column
                           // needs one value for each of the two rows.
                           BatchResult resultado;
                           resultado.dataframe = corpus();
                           resultado.dataframe.set_column("categoria_ia", {Value("mobilidade"), Value("transporte")});
                           armazenar_resultado_ia(p.store.get(), p.origem, resultado, PedidoAnaliseIA{});
                         }},
                    Caso{"registro_de_exportacao", "methodological_events",
                         [](Projeto& p) {
                           // The failing table is the journal, so an exports row kept without its
                           // event would show as a changed count.
                           exportar_e_registrar(p.store.get(), corpus(), p.origem, "CSV",
                                                p.store->root() / "exports" / "c.csv");
                         }}),
    [](const testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nome); });
