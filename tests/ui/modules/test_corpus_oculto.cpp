// A stage screen that another screen replaces lets its corpus go, keeps its
// dataset, and reads it again when shown: shared with a screen that holds
// the same version, and not at all once another dataset became active. A
// stage still running keeps its table until it ends. The cleaning screen
// lets go of its corpus, and of a review its processing consolidated, but
// keeps a review still under way.
#include <QTableWidget>
#include <QtTest>

#include "ambiente_ui.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/classificacao.h"
#include "modules/exportacao.h"
#include "modules/tratamento.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// Brings a screen to the front by its class name and returns it typed. The qobject_cast gives null
// when the instance is not a Tela, so the name and the template argument have to agree.
template <class Tela>
Tela* mostrar(CorvelaLabApp& janela, const char* classe) {
  janela.mostrar(classe);
  return qobject_cast<Tela*>(janela.instancia(classe));
}

// Polls while Qt's event loop runs, for up to 30 seconds, so work that reports back through events
// can finish. Tests call it before reading anything a stage produces.
void esperar(const ModuloBase& tela) { QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000); }

}  // namespace

// Each test opens the main window on a 20-record project, runs a stage on one screen, and hides
// that screen by showing another through mostrar(). What was released is checked while it is
// hidden, and in all but one of them a read is awaited after it is shown again.
class TesteCorpusOculto : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init() before each test function, so the scripted dialogs are in place before a
  // window is built.
  void init() { roteiro = DialogosRoteiro::instalar(); }

  void oculta_solta_a_tabela_e_mostrada_le_de_novo_a_compartilhada() {
    auto projeto = projeto_com_registros("Corpus oculto", 20);
    const std::string ativo = projeto->active_dataset_id();
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    auto* exportacao = mostrar<Exportacao>(janela, "Exportacao");
    QVERIFY(exportacao);
    exportacao->continuar_com_dataset_ativo();
    esperar(*exportacao);
    // A weak pointer watches the table without keeping it alive. A shared one held here would
    // itself stop the table from expiring below.
    std::weak_ptr<const RecordTable> carregada = exportacao->corpus;
    QCOMPARE(exportacao->corpus->rows(), size_t{20});

    mostrar<Classificacao>(janela, "Classificacao");
    // The pointer stays valid while the screen is hidden: it leads to an empty table, not to null.
    QVERIFY(exportacao->corpus->empty());
    QCOMPARE(exportacao->dataset_origem_id, std::optional<std::string>(ativo));
    QTRY_VERIFY_WITH_TIMEOUT(carregada.expired(), 10000);

    // What a screen still holding this version keeps, as one whose stage is running does.
    std::shared_ptr<const RecordTable> de_outra_tela = projeto->carregar_dataset_compartilhado(ativo);
    mostrar<Exportacao>(janela, "Exportacao");
    esperar(*exportacao);
    // Comparing addresses proves the sharing. A second read of the same version would also have 20
    // rows, so the row count alone could not tell them apart.
    QCOMPARE(exportacao->corpus.get(), de_outra_tela.get());
    QCOMPARE(exportacao->corpus->rows(), size_t{20});
    QCOMPARE(roteiro->quantas("erro"), 0);
  }

  void etapa_que_termina_com_a_tela_oculta_solta_a_tabela() {
    auto projeto = projeto_com_registros("Corpus em curso", 20);
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    auto* exportacao = mostrar<Exportacao>(janela, "Exportacao");
    exportacao->continuar_com_dataset_ativo();
    // Guards the premise of the test: the stage must still be running when the other screen is
    // shown, which is why no esperar() comes before this line.
    QVERIFY(exportacao->operacao_ativa());
    mostrar<Classificacao>(janela, "Classificacao");
    esperar(*exportacao);
    QVERIFY(exportacao->corpus->empty());
    // The stage ended out of sight, yet its dataset id was kept, and that is what lets the table
    // be read again below.
    QCOMPARE(exportacao->dataset_origem_id, std::optional<std::string>(projeto->active_dataset_id()));
    mostrar<Exportacao>(janela, "Exportacao");
    esperar(*exportacao);
    QCOMPARE(exportacao->corpus->rows(), size_t{20});
  }

  void outro_dataset_ativo_enquanto_oculta_nada_e_lido() {
    auto projeto = projeto_com_registros("Corpus trocado", 20);
    const std::string coleta = projeto->active_dataset_id();
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    auto* exportacao = mostrar<Exportacao>(janela, "Exportacao");
    exportacao->continuar_com_dataset_ativo();
    esperar(*exportacao);
    mostrar<Classificacao>(janela, "Classificacao");
    // Picks rows 0 to 4, so the derived dataset has 5 of the 20 records and an id other than the
    // one the screen had loaded.
    std::vector<size_t> metade{0, 1, 2, 3, 4};
    const std::string amostra = projeto->criar_dataset_derivado(coleta, projeto->carregar_dataset(coleta).take(metade),
                                                                "Amostra", "amostragem", Object{});
    projeto->set_active_dataset(amostra);
    exportacao->atualizar_dataset_ativo(amostra);
    mostrar<Exportacao>(janela, "Exportacao");
    // Checked at once, without esperar(): waiting would hide a read that had started and finished.
    QVERIFY(!exportacao->operacao_ativa());
    QVERIFY(exportacao->corpus->empty());
    QVERIFY(!exportacao->dataset_origem_id);
  }

  void limpeza_processada_solta_corpus_e_revisao_e_le_a_nova_versao() {
    auto projeto = projeto_com_registros("Limpeza oculta", 20);
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    auto* tratamento = mostrar<Tratamento>(janela, "Tratamento");
    tratamento->usar_dataset_ativo();
    esperar(*tratamento);
    tratamento->gerar_previa();
    esperar(*tratamento);
    // The answer must be queued before executar(), which asks for confirmation.
    roteiro->respostas_sim_nao = {true};
    tratamento->executar();
    esperar(*tratamento);
    // Taken after processing, so this is the id of the cleaned version rather than of the
    // collection.
    const std::string limpo = projeto->active_dataset_id();
    QVERIFY(tratamento->sugestoes());
    const int linhas_na_revisao = tratamento->tabela->rowCount();

    mostrar<Classificacao>(janela, "Classificacao");
    QVERIFY(tratamento->corpus().empty());
    QVERIFY(!tratamento->sugestoes());
    // What the researcher saw of the review stays on the screen.
    QCOMPARE(tratamento->tabela->rowCount(), linhas_na_revisao);

    // Held until the end of the test, so the screen shown next can be compared by address with
    // this same table.
    std::shared_ptr<const RecordTable> de_outra_tela = projeto->carregar_dataset_compartilhado(limpo);
    mostrar<Tratamento>(janela, "Tratamento");
    esperar(*tratamento);
    QCOMPARE(&tratamento->corpus(), de_outra_tela.get());
    QCOMPARE(roteiro->quantas("erro"), 0);
  }

  void revisao_em_curso_fica_e_o_corpus_volta_para_o_processamento() {
    auto projeto = projeto_com_registros("Revisão oculta", 20);
    const std::string coleta = projeto->active_dataset_id();
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    auto* tratamento = mostrar<Tratamento>(janela, "Tratamento");
    tratamento->usar_dataset_ativo();
    esperar(*tratamento);
    tratamento->gerar_previa();
    esperar(*tratamento);
    // Kept only to compare addresses: the same pointer after hiding means the review was left in
    // place, not dropped and built again.
    const RecordTable* previa = tratamento->sugestoes();

    mostrar<Exportacao>(janela, "Exportacao");
    QVERIFY(tratamento->corpus().empty());
    QCOMPARE(tratamento->sugestoes(), previa);

    mostrar<Tratamento>(janela, "Tratamento");
    esperar(*tratamento);
    QCOMPARE(tratamento->corpus().rows(), size_t{20});
    roteiro->respostas_sim_nao = {true};
    tratamento->executar();
    esperar(*tratamento);
    QVERIFY(projeto->active_dataset_id() != coleta);
    // The new version descends directly from the collection, so processing worked on the corpus
    // that was read again after the screen came back.
    QCOMPARE(consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage"), coleta);
    QCOMPARE(roteiro->quantas("erro"), 0);
  }

 private:
  std::shared_ptr<DialogosRoteiro> roteiro;
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included below, after the class
// definition.
CORVELA_UI_TEST_MAIN(TesteCorpusOculto)
#include "test_corpus_oculto.moc"
