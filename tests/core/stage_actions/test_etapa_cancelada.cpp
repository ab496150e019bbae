// The long stages report the rows done and stop between batches when asked:
// a stop stores nothing (no version, no decision, no event, no file), and an
// uninterrupted run reports every step up to its total.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "common/acompanhamento.h"
#include "common/sqlite.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_amostragem.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_exploratoria.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_exportacao_qdpx.h"
#include "services/stage_actions/acao_limpeza.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Enough rows for three batches of every row loop.
constexpr size_t LINHAS = 3 * LINHAS_POR_LOTE - 100;

RecordTable corpus() {
  std::vector<Value> ids, videos, textos, autores;
  for (size_t i = 0; i < LINHAS; ++i) {
    ids.emplace_back("c" + std::to_string(i));
    // Rows 0, 3, 6 and so on go to vB and the others to vA, which gives the sampling two strata of
    // unequal size.
    videos.emplace_back(i % 3 ? "vA" : "vB");
    textos.emplace_back("A ciclovia nova " + std::to_string(i) + ", veja https://exemplo.org/" + std::to_string(i));
    autores.emplace_back("autor" + std::to_string(i % 7));
  }
  RecordTable t;
  t.set_column("comment_id", ids);
  t.set_column("video_id", videos);
  t.set_column("texto", textos);
  t.set_column("autor", autores);
  return t;
}

// Only "ciclovia" occurs in the corpus, once in every text. "ônibus" is a term without matches.
RecordTable dicionario_de_teste() {
  RecordTable d;
  d.set_column("categoria", {Value("mobilidade"), Value("mobilidade")});
  d.set_column("termo", {Value("ciclovia"), Value("ônibus")});
  return d;
}

// The order of the members matters: they are initialised from top to bottom, and `origem`,
// `tabela`, `dicionario` and `externa` all need the store, with `tabela` also needing `origem`.
struct Projeto {
  std::unique_ptr<ProjectStore> store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  std::string origem = store->importar_dataframe(corpus(), "corpus");
  // As the screens hand it over: read back, with its record ids.
  RecordTable tabela = store->carregar_dataset(origem);
  // Saved in the project because the classification cases fetch their dictionary from the store
  // through `dicionario_inicial`.
  std::string dicionario = store->salvar_dicionario(dicionario_de_teste(), "Dicionário de teste");
  // Has no extension: `exportar` appends the one of each format. Its parent folder is scanned by
  // `arquivos`, so a leftover partial file would be seen there.
  fs::path destino_exportacao = teste::nova_pasta("saida") / "corpus";
  // A second connection, so the counts show committed rows and not the store's own work in
  // progress.
  Database externa{store->database_path()};

  // The name is joined into the SQL as it stands, so pass only plain table names such as those in
  // TABELAS.
  int64_t contar(const std::string& t) const { return externa.scalar("SELECT COUNT(*) FROM " + t).as_int(); }
};

// Every file under the project and the export folder, the database's own files aside.
std::set<std::string> arquivos(const Projeto& p) {
  // Holds paths only: a file added or removed shows up, one rewritten in place does not. The
  // database is left out by prefix, which also covers companions such as a journal, since these
  // may come and go during a run.
  std::set<std::string> nomes;
  for (const fs::path& raiz : {p.store->root(), p.destino_exportacao.parent_path()})
    for (const auto& e : fs::recursive_directory_iterator(raiz))
      if (e.is_regular_file() && !e.path().filename().string().starts_with("project.sqlite"))
        nomes.insert(e.path().string());
  return nomes;
}

// Each case drives both tests: one stops the stage at `passo_cancelado`, the other lets it finish
// and requires that same step to have been reported.
struct Caso {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores, or GoogleTest rejects the suite.
  const char* nome;
  // The step whose first report with rows done asks the stop.
  const char* passo_cancelado;
  // The stage has to pass on the given Acompanhamento. Without it no report arrives and the stop
  // is never asked.
  std::function<void(Projeto&, const Acompanhamento&)> etapa;
};

void exportar(Projeto& p, const Acompanhamento& a, const char* formato, const char* extensao) {
  exportar_e_registrar(p.store.get(), p.tabela, p.origem, formato, p.destino_exportacao.string() + extensao, {}, a);
}

// A stage appears once for each step in which it is stopped, with the same call. A stop while
// calculating and one while recording leave different amounts of work behind, and neither may
// leave a trace.
const Caso CASOS[] = {
    {"limpeza_no_calculo", "Limpando",
     [](Projeto& p, const Acompanhamento& a) {
       processar_limpeza(p.store.get(), p.tabela, p.origem, true, true, nullptr, a);
     }},
    {"limpeza_na_gravacao", "Gravando",
     [](Projeto& p, const Acompanhamento& a) {
       processar_limpeza(p.store.get(), p.tabela, p.origem, true, true, nullptr, a);
     }},
    {"limpeza_nas_decisoes", "Registrando decisões",
     [](Projeto& p, const Acompanhamento& a) {
       processar_limpeza(p.store.get(), p.tabela, p.origem, true, true, nullptr, a);
     }},
    {"limpeza_revisada_nas_decisoes", "Registrando decisões",
     [](Projeto& p, const Acompanhamento& a) {
       // The preview is built without the progress object, so its own work sends no reports. Only
       // the cleaning that receives the accepted table is followed and stopped.
       const RecordTable aceitas = aceitar_pendentes_limpeza(gerar_previa_limpeza(p.store.get(), p.tabela, true, true));
       processar_limpeza(p.store.get(), p.tabela, p.origem, true, true, &aceitas, a);
     }},
    {"limpeza_do_dataset_no_calculo", "Limpando",
     [](Projeto& p, const Acompanhamento& a) {
       // The batch size is passed explicitly, matching the unit from which LINHAS is computed, so
       // the dataset is read in three batches and there is a boundary at which to stop.
       limpar_dataset_e_registrar(*p.store, p.origem, true, true, a, LINHAS_POR_LOTE);
     }},
    {"limpeza_do_dataset_na_gravacao", "Gravando",
     [](Projeto& p, const Acompanhamento& a) {
       limpar_dataset_e_registrar(*p.store, p.origem, true, true, a, LINHAS_POR_LOTE);
     }},
    {"limpeza_do_dataset_nas_decisoes", "Registrando decisões",
     [](Projeto& p, const Acompanhamento& a) {
       limpar_dataset_e_registrar(*p.store, p.origem, true, true, a, LINHAS_POR_LOTE);
     }},
    {"classificacao_no_calculo", "Classificando",
     [](Projeto& p, const Acompanhamento& a) {
       DicionarioDaClassificacao d = dicionario_inicial(p.store.get());
       classificar_e_registrar(p.store.get(), p.tabela, p.origem, d, a);
     }},
    {"classificacao_na_gravacao", "Gravando",
     [](Projeto& p, const Acompanhamento& a) {
       DicionarioDaClassificacao d = dicionario_inicial(p.store.get());
       classificar_e_registrar(p.store.get(), p.tabela, p.origem, d, a);
     }},
    {"classificacao_do_dataset_no_calculo", "Classificando",
     [](Projeto& p, const Acompanhamento& a) {
       DicionarioDaClassificacao d = dicionario_inicial(p.store.get());
       classificar_dataset_e_registrar(*p.store, p.origem, d, a, LINHAS_POR_LOTE);
     }},
    {"classificacao_do_dataset_na_gravacao", "Gravando",
     [](Projeto& p, const Acompanhamento& a) {
       DicionarioDaClassificacao d = dicionario_inicial(p.store.get());
       classificar_dataset_e_registrar(*p.store, p.origem, d, a, LINHAS_POR_LOTE);
     }},
    {"amostragem", "Gravando",
     [](Projeto& p, const Acompanhamento& a) {
       amostrar_e_registrar(p.store.get(), p.tabela, p.origem, "video_id", 50, 7, a);
     }},
    {"amostragem_do_dataset_no_sorteio", "Sorteando",
     [](Projeto& p, const Acompanhamento& a) {
       amostrar_dataset_e_registrar(*p.store, p.origem, "video_id", 50, 7, a, LINHAS_POR_LOTE);
     }},
    {"amostragem_do_dataset_na_gravacao", "Gravando",
     [](Projeto& p, const Acompanhamento& a) {
       // Leaves the batch size at its default, unlike the case above, as the stop here falls in
       // the writing and not in the draw.
       amostrar_dataset_e_registrar(*p.store, p.origem, "video_id", 50, 7, a);
     }},
    {"exploratoria", "Analisando",
     [](Projeto& p, const Acompanhamento& a) {
       explorar_e_registrar(p.store.get(), p.tabela, p.origem, ParametrosExploratorio{}, "", a);
     }},
    {"exportacao_csv", "Exportando", [](Projeto& p, const Acompanhamento& a) { exportar(p, a, "CSV", ".csv"); }},
    {"exportacao_json", "Exportando", [](Projeto& p, const Acompanhamento& a) { exportar(p, a, "JSON", ".json"); }},
    {"exportacao_excel", "Exportando", [](Projeto& p, const Acompanhamento& a) { exportar(p, a, "Excel", ".xlsx"); }},
    {"exportacao_iramuteq", "Exportando",
     [](Projeto& p, const Acompanhamento& a) { exportar(p, a, "Iramuteq", ".txt"); }},
    {"exportacao_qdpx", "Exportando",
     [](Projeto& p, const Acompanhamento& a) { exportar(p, a, FORMATO_QDPX, ".qdpx"); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Caso.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Caso& caso, std::ostream* saida) { *saida << caso.nome; }

class EtapaAcompanhada : public testing::TestWithParam<Caso> {};

// Only row counts of these tables are compared, so a new table that a stage writes to has to be
// added here to be covered.
const std::vector<std::string> TABELAS = {"datasets",        "dataset_records",       "dataset_lineage",
                                          "processing_runs", "methodological_events", "human_decisions",
                                          "exports",         "dictionary_versions"};

}  // namespace

TEST_P(EtapaAcompanhada, CanceladaNaoGravaNada) {
  Projeto p;
  std::map<std::string, int64_t> antes;
  // Counted after the project is built, so its import and its saved dictionary belong to the
  // baseline.
  for (const auto& t : TABELAS) antes[t] = p.contar(t);
  const std::set<std::string> arquivos_antes = arquivos(p);
  const CancelEventPtr cancelamento = novo_cancel_event();
  bool pedido = false;
  std::set<std::string> passos_depois;
  Acompanhamento a{cancelamento,
                   [&](size_t feitas, size_t, const std::string& passo) {
                     // Tested before the stop is asked, so the very report that triggers it is not
                     // collected as a later one.
                     if (pedido) passos_depois.insert(passo);
                     // A report of zero rows is passed over: the stop must come when part of the
                     // step is done and there is something to discard.
                     if (passo == GetParam().passo_cancelado && feitas > 0 && !pedido) {
                       pedido = true;
                       cancelamento->set();
                     }
                   },
                   {}};

  EXPECT_THROW(GetParam().etapa(p, a), OperacaoCancelada);

  // Tells a stage that ignored the stop from one that never reported the expected step, for
  // instance after the step was renamed.
  EXPECT_TRUE(pedido) << "the step never reported rows done";
  // It stopped within the step it was in: no later step began.
  for (const auto& passo : passos_depois) EXPECT_EQ(passo, GetParam().passo_cancelado);
  for (const auto& t : TABELAS) EXPECT_EQ(p.contar(t), antes[t]) << t;
  // The active version is checked apart from the counts, since switching it need not add a row to
  // any of the tables.
  EXPECT_EQ(p.store->active_dataset_id(), p.origem);
  EXPECT_EQ(arquivos(p), arquivos_antes);
}

TEST_P(EtapaAcompanhada, SemCancelarCadaPassoChegaAoTotal) {
  Projeto p;
  std::map<std::string, std::pair<size_t, size_t>> ultimo;  // step -> last (done, total)
  std::vector<std::string> recuos;
  Acompanhamento a{novo_cancel_event(),
                   [&](size_t feitas, size_t total, const std::string& passo) {
                     // On the first report of a step `novo` is true and there is nothing to
                     // compare with. Later ones are checked against the report just before.
                     auto [it, novo] = ultimo.try_emplace(passo, feitas, total);
                     // After (50, 200), a report of (40, 200) or (60, 300) is noted as a fault.
                     // Repeating (50, 200) is allowed.
                     if (!novo && (feitas < it->second.first || total != it->second.second)) recuos.push_back(passo);
                     it->second = {feitas, total};
                   },
                   {}};

  GetParam().etapa(p, a);

  // `front()` is evaluated only when the check fails, which is when the list has an element.
  EXPECT_TRUE(recuos.empty()) << recuos.front();
  // Without this, a step that was never reported would pass unseen, as the loop below visits only
  // the steps that were.
  ASSERT_TRUE(ultimo.count(GetParam().passo_cancelado));
  for (const auto& [passo, par] : ultimo) {
    EXPECT_EQ(par.first, par.second) << passo;
    // A step reporting 0 of 0 would satisfy the equality above without having done anything.
    EXPECT_GT(par.second, 0u) << passo;
  }
  // The steps over the corpus count its rows.
  for (const char* passo : {"Limpando", "Classificando", "Analisando", "Exportando", "Sorteando"})
    if (ultimo.count(passo)) {
      // "Gravando" is not in the list because it may cover fewer rows: 50 from each of two videos
      // makes a sample of at most 100.
      EXPECT_EQ(ultimo[passo].second, LINHAS) << passo;
    }
}

// The generator turns each case's name into the test's suffix, so a failure names the stage and
// step and not an index.
INSTANTIATE_TEST_SUITE_P(Etapas, EtapaAcompanhada, testing::ValuesIn(CASOS),
                         [](const testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nome); });

// A stopped sampling leaves the earlier sample of the same name whole and readable.
TEST(EtapaAcompanhada, AmostragemCanceladaPreservaAmostraAnterior) {
  Projeto p;
  const ResultadoEtapa primeira = amostrar_e_registrar(p.store.get(), p.tabela, p.origem, "video_id", 50, 7, {});
  ASSERT_TRUE(primeira.dataset_id);
  std::map<std::string, int64_t> antes;
  // Taken after the first sample is stored, so that sample is part of what must survive.
  for (const auto& t : TABELAS) antes[t] = p.contar(t);
  const CancelEventPtr cancelamento = novo_cancel_event();
  Acompanhamento a{cancelamento,
                   [&](size_t feitas, size_t, const std::string& passo) {
                     // The stop is asked once rows are being written, the moment at which an
                     // earlier sample could be damaged.
                     if (passo == "Gravando" && feitas > 0) cancelamento->set();
                   },
                   {}};

  // Size and seed differ from the first call, so a new sample that was kept despite the stop would
  // not pass for the old one.
  EXPECT_THROW(amostrar_e_registrar(p.store.get(), p.tabela, p.origem, "video_id", 60, 8, a), OperacaoCancelada);

  for (const auto& t : TABELAS) EXPECT_EQ(p.contar(t), antes[t]) << t;
  EXPECT_EQ(p.store->active_dataset_id(), *primeira.dataset_id);
  // Compares the stored rows with the table returned by the first call, so a sample emptied or cut
  // short by the stopped run is noticed.
  EXPECT_EQ(p.store->carregar_dataset(*primeira.dataset_id).rows(), primeira.tabela.rows());
  EXPECT_NO_THROW(p.store->verificar_dataset(*primeira.dataset_id));
  EXPECT_NO_THROW(p.store->verificar_integridade());
}
