// The versions panel as a researcher meets it: the lineage tree, a version's
// details and first page, "Tornar ativo" and what another screen loads next.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeWidget>
#include <fstream>

#include "ambiente_ui.h"
#include "capturas.h"
#include "components/navegador_dataset.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/classificacao.h"
#include "modules/exportacao.h"
#include "modules/versoes.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// A collection of 20 comments, its cleaned version and a sample of 10 drawn from it (active).
struct Linhagem {
  // Shared with the window under test: each test hands it to CorvelaLabApp and keeps asking it
  // afterwards what the window did to the project.
  std::shared_ptr<ProjectStore> projeto;
  std::string coleta, limpo, amostra;
};

// Expected texts and counts throughout the tests come from the values here: 20 rows in the
// collection, 20 in the cleaned version, 10 in the sample. The dataset derived last is the active
// one, so changing the order of the two derivations changes what every test starts from.
Linhagem linhagem() {
  Linhagem l;
  l.projeto = projeto_com_registros("Versões", 20);
  // Read before anything is derived, because afterwards the active id is the sample's and no
  // longer the collection's.
  l.coleta = l.projeto->active_dataset_id();
  l.limpo = l.projeto->criar_dataset_derivado(l.coleta, l.projeto->carregar_dataset(l.coleta), "Limpeza",
                                              "limpeza e anonimização", Object{{"remover_urls", true}});
  // Row indices 0 to 9, so the sample is the same in each run. The seed of 42 below is only a
  // recorded parameter; nothing is drawn at random here.
  std::vector<size_t> metade;
  for (size_t i = 0; i < 10; ++i) metade.push_back(i);
  l.amostra = l.projeto->criar_dataset_derivado(l.limpo, l.projeto->carregar_dataset(l.limpo).take(metade),
                                                "Amostra estratificada", "amostragem", Object{{"semente", 42}});
  return l;
}

// Asks for an existing panel first and shows the screen only when there is none, so a second call
// leaves the current screen alone. The cast gives null for a missing or differently typed
// instance, and the result can still be null after the second lookup.
Versoes* abrir_versoes(CorvelaLabApp& janela) {
  auto* tela = qobject_cast<Versoes*>(janela.instancia("Versoes"));
  if (!tela) {
    janela.mostrar("Versoes");
    tela = qobject_cast<Versoes*>(janela.instancia("Versoes"));
  }
  return tela;
}

// Reloads the tree and blocks until it is filled. The spy's wait() needs an emission that arrives
// while it waits, so this relies on the panel signalling from the event loop after
// atualizar_lista() has returned. Tests call it before they read the tree or select a version.
void esperar_lista(Versoes& tela) {
  QSignalSpy lista(&tela, &Versoes::lista_atualizada);
  tela.atualizar_lista();
  QVERIFY(lista.wait(10000));
}

// Leaves out columns 4 and 6, the creation time and the identifier, because both differ from run
// to run. What remains can be compared whole: kind, version, name, row count and active mark.
QStringList colunas(const QTreeWidgetItem* item) {
  QStringList textos;
  for (int c : {0, 1, 2, 3, 5}) textos << item->text(c);
  return textos;
}

}  // namespace

// Each test builds its own project and window, so the tests can run alone or in another order.
class TesteVersoes : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function. Checks such as "no box at all" or "zero errors"
  // rely on boxes from an earlier test not being counted.
  void init() { roteiro = DialogosRoteiro::instalar(); }

  // Follows the derivations down the tree: the collection at the top, the cleaned version as its
  // only child, the sample below that.
  void arvore_da_linhagem_com_a_versao_ativa_marcada() {
    Linhagem l = linhagem();
    CorvelaLabApp janela(nullptr, l.projeto);
    Versoes* tela = abrir_versoes(janela);
    QVERIFY(tela);
    esperar_lista(*tela);
    QCOMPARE(tela->arvore->topLevelItemCount(), 1);
    const QTreeWidgetItem* coleta = tela->arvore->topLevelItem(0);
    QCOMPARE(colunas(coleta), QStringList({"Coleta", "v1", "comentarios", "20", ""}));
    // The moment of creation is not known in advance, so only the dd/mm/yyyy hh:mm shape is
    // checked; the anchors reject text before or after it.
    QVERIFY(QRegularExpression("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}$").match(coleta->text(4)).hasMatch());
    // The identifier reads short; the tooltip gives it whole.
    const QString id = QString::fromStdString(l.coleta);
    QCOMPARE(coleta->text(6), id.left(8) + QString::fromUtf8("…"));
    QCOMPARE(coleta->toolTip(6), QString::fromUtf8("Identificador completo: ") + id);
    QCOMPARE(tela->arvore->headerItem()->text(6), QString("Identificador"));
    QCOMPARE(coleta->childCount(), 1);
    const QTreeWidgetItem* limpo = coleta->child(0);
    QCOMPARE(colunas(limpo), QStringList({QString::fromUtf8("Limpeza e anonimização"), "v1", "Limpeza", "20", ""}));
    QCOMPARE(limpo->childCount(), 1);
    // All three rows read v1, so the number does not count steps down the lineage. Only the active
    // row has text in the last column.
    QCOMPARE(colunas(limpo->child(0)),
             QStringList({"Amostragem", "v1", "Amostra estratificada", "10", QString::fromUtf8("● ativo")}));
    QCOMPARE(tela->contagem->text(), QString::fromUtf8("3 versões no projeto"));
    // Disabled before the test has selected anything; the next tests see it enabled for an
    // inactive version and disabled again once that version is active.
    QVERIFY(!tela->botao_ativar->isEnabled());

    // The panel is in the sidebar after the overview, and in the Edit menu.
    janela.mostrar();
    // The loops assert nothing themselves, so a missing menu entry passes through them silently;
    // the check of the current screen afterwards judges the result.
    for (QAction* menu : janela.menuBar()->actions())
      if (menu->text() == "Editar")
        for (QAction* item : menu->menu()->actions())
          if (item->text() == QString::fromUtf8("Versões do dataset…")) item->trigger();
    QCOMPARE(janela.tela_atual(), QString("Versoes"));
    QVERIFY(janela.botao("Versoes"));
    QCOMPARE(janela.botao("Versoes")->text(), QString::fromUtf8("☰  Versões"));
  }

  void projeto_sem_dataset_lista_nada() {
    CorvelaLabApp janela(nullptr, criar_projeto("Vazio"));
    Versoes* tela = abrir_versoes(janela);
    esperar_lista(*tela);
    QCOMPARE(tela->arvore->topLevelItemCount(), 0);
    QCOMPARE(tela->contagem->text(), QString::fromUtf8("Nenhum dataset neste projeto ainda."));
    // With no version to activate, the action must return without starting an operation or opening
    // a box.
    tela->executar();
    QVERIFY(!tela->operacao_ativa());
    QCOMPARE(roteiro->caixas.size(), size_t(0));
  }

  void selecao_mostra_detalhes_e_a_primeira_pagina() {
    Linhagem l = linhagem();
    // The file is really written before it is registered: the temporary stream is destroyed at the
    // end of its statement, which flushes and closes it. The registration is what makes the
    // details read "Exportações: 1" for the cleaned version.
    const std::string export_arquivo = (nova_pasta("exp") / "limpo.csv").string();
    std::ofstream(export_arquivo) << "texto\na\n";
    l.projeto->registrar_exportacao(l.limpo, "CSV", export_arquivo);
    CorvelaLabApp janela(nullptr, l.projeto);
    Versoes* tela = abrir_versoes(janela);
    esperar_lista(*tela);

    auto* navegador = tela->findChild<NavegadorDataset*>();
    // The page is read by the browser component, separately from the details, so its own signal is
    // awaited. The spy is attached before the selection and serves both selections of this test.
    QSignalSpy lido(navegador, &NavegadorDataset::leitura_concluida);
    QVERIFY(tela->selecionar(l.limpo));
    QVERIFY(lido.wait(10000));
    // All 20 rows fit on the first page, hence the range 1–20 of 20.
    QCOMPARE(navegador->findChild<QLabel*>("info")->text(), QString::fromUtf8("Exibindo 1–20 de 20"));
    const QString detalhes = tela->detalhes->toPlainText();
    // The details panel keeps the whole identifier, to be selected and copied.
    QVERIFY(detalhes.contains(QString::fromUtf8("\nIdentificador: ") + QString::fromStdString(l.limpo) + "\n"));
    // The fragments stop short of dates and other values that vary by run. Their line breaks pin
    // them to the start or end of a line, and the boolean parameter true is expected as "True".
    for (const char* trecho : {"Limpeza · v1 · Limpeza e anonimização\n", "\nRegistros: 20 · Criado em: ",
                               "\nDerivado de: comentarios · v1 · Coleta\n", "\nParâmetros:\n  remover_urls: True\n",
                               "\nProcessamento: Limpeza e anonimização · concluído · ",
                               "\nDecisões humanas: 0 · Análises por IA: 0 · Exportações: 1"})
      QVERIFY2(detalhes.contains(QString::fromUtf8(trecho)), qPrintable(detalhes));
    QVERIFY(tela->botao_ativar->isEnabled());

    // The collection was not derived from another version, so the details name an origin and no
    // processing instead of a parent.
    QVERIFY(tela->selecionar(l.coleta));
    QVERIFY(lido.wait(10000));
    QVERIFY(tela->detalhes->toPlainText().contains(QString::fromUtf8("Processamento: nenhum registrado")));
    QVERIFY(tela->detalhes->toPlainText().contains(QString::fromUtf8("Origem: importação ou coleta")));
  }

  // "Tornar ativo" journals the change; the header names the new version, and
  // a screen that held the sample loads the collection on its next load.
  void tornar_ativo_e_outra_tela_carrega_a_versao() {
    Linhagem l = linhagem();
    CorvelaLabApp janela(nullptr, l.projeto);
    janela.mostrar("Exportacao");
    auto* exportacao = qobject_cast<Exportacao*>(janela.instancia("Exportacao"));
    exportacao->botao_dataset_ativo->click();
    QTRY_VERIFY_WITH_TIMEOUT(!exportacao->operacao_ativa(), 30000);
    // Ten rows show that the sample, active at the start, was loaded; the later count of 20 can
    // then only come from a new load.
    QCOMPARE(exportacao->corpus->rows(), size_t(10));
    QTRY_VERIFY(janela.rotulo_dataset->text().startsWith(
        QString::fromUtf8("Dataset ativo: Amostra estratificada · v1 · Amostragem · Fonte: ")));

    Versoes* tela = abrir_versoes(janela);
    esperar_lista(*tela);
    QVERIFY(tela->selecionar(l.coleta));
    tela->botao_ativar->click();
    // The operation is already running when click() returns, so the wait below cannot succeed
    // before the work has begun.
    QVERIFY(tela->operacao_ativa());
    QTRY_VERIFY_WITH_TIMEOUT(!tela->operacao_ativa(), 30000);
    QCOMPARE(roteiro->quantas("erro"), 0);
    QCOMPARE(l.projeto->active_dataset_id(), l.coleta);
    // The change must be the last journal entry; an event recorded after it would break this
    // check.
    const Object evento = l.projeto->eventos().back();
    QCOMPARE(evento.get("event").as_text(), std::string("troca de dataset"));
    QCOMPARE(evento.get("dataset_id").as_text(), l.coleta);
    QCOMPARE(status_de(*tela), QString::fromUtf8("✓ Dataset ativo: comentarios · v1 · Coleta"));
    QVERIFY(janela.rotulo_dataset->text().startsWith(QString::fromUtf8("Dataset ativo: comentarios · v1 · Coleta")));
    QVERIFY2(janela.rotulo_dataset->toolTip().startsWith(QString::fromUtf8("Identificador completo: ") +
                                                         QString::fromStdString(l.coleta)),
             qPrintable(janela.rotulo_dataset->toolTip()));
    // The header is compared at once, but the tree is polled, because its reload may finish after
    // the operation does.
    QTRY_COMPARE(tela->arvore->topLevelItem(0)->text(5), QString::fromUtf8("● ativo"));
    QVERIFY(!tela->botao_ativar->isEnabled());

    // The other screen drops its corpus instead of reloading it; only its next action fetches the
    // 20 rows.
    QVERIFY(exportacao->corpus->empty());
    QCOMPARE(status_de(*exportacao), QString::fromUtf8("Dataset ativo alterado; ele será carregado na próxima ação."));
    exportacao->botao_dataset_ativo->click();
    QTRY_VERIFY_WITH_TIMEOUT(!exportacao->operacao_ativa(), 30000);
    QCOMPARE(exportacao->corpus->rows(), size_t(20));
    QCOMPARE(exportacao->dataset_origem_id, l.coleta);
  }

  // A stage that makes its result active tells the other open screens, as
  // "Tornar ativo" does; the screen that ran it keeps the corpus it worked on.
  void etapa_que_ativa_seu_resultado_avisa_as_outras_telas() {
    Linhagem l = linhagem();
    // One category with one term gives the classification stage a dictionary to work with.
    RecordTable dicionario(std::vector<std::string>{"categoria", "termo"});
    dicionario.append_row(std::vector<Value>{Value("contagem"), Value("número")});
    l.projeto->salvar_dicionario(dicionario);
    CorvelaLabApp janela(nullptr, l.projeto);
    janela.mostrar("Exportacao");
    auto* exportacao = qobject_cast<Exportacao*>(janela.instancia("Exportacao"));
    exportacao->botao_dataset_ativo->click();
    QTRY_VERIFY_WITH_TIMEOUT(!exportacao->operacao_ativa(), 30000);
    // The export screen must hold the sample first, otherwise there would be nothing for the
    // notice to clear.
    QCOMPARE(exportacao->dataset_origem_id, l.amostra);

    janela.mostrar("Classificacao");
    auto* classificacao = qobject_cast<Classificacao*>(janela.instancia("Classificacao"));
    classificacao->botao_classificar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!classificacao->operacao_ativa(), 30000);
    QCOMPARE(roteiro->quantas("erro"), 0);
    const std::string classificado = l.projeto->active_dataset_id();
    QVERIFY(classificado != l.amostra);

    QVERIFY(exportacao->corpus->empty());
    // The origin id is cleared together with the rows, so an empty corpus does not keep naming the
    // old dataset.
    QVERIFY(!exportacao->dataset_origem_id);
    QCOMPARE(status_de(*exportacao), QString::fromUtf8("Dataset ativo alterado; ele será carregado na próxima ação."));
    // The active dataset is now the classified one, yet this screen still names its input, the
    // sample, with its 10 rows.
    QCOMPARE(classificacao->dataset_origem_id, l.amostra);
    QCOMPARE(classificacao->corpus->rows(), size_t(10));
    QVERIFY(janela.rotulo_dataset->text().startsWith(QString::fromUtf8("Dataset ativo: Classificação")));

    janela.mostrar("Exportacao");
    exportacao->botao_dataset_ativo->click();
    QTRY_VERIFY_WITH_TIMEOUT(!exportacao->operacao_ativa(), 30000);
    QCOMPARE(exportacao->dataset_origem_id, classificado);
  }

  void recusado_durante_uma_operacao() {
    Linhagem l = linhagem();
    CorvelaLabApp janela(nullptr, l.projeto);
    janela.mostrar("Exportacao");
    auto* exportacao = qobject_cast<Exportacao*>(janela.instancia("Exportacao"));
    Versoes* tela = abrir_versoes(janela);
    esperar_lista(*tela);
    // Selected before the load starts, so that activation is the only step left to refuse.
    QVERIFY(tela->selecionar(l.coleta));
    exportacao->botao_dataset_ativo->click();
    QVERIFY(exportacao->operacao_ativa());
    // The export screen's load is still running at this click. The refusal is a warning box, and
    // the sample stays active.
    tela->botao_ativar->click();
    QCOMPARE(roteiro->ultima("aviso").titulo, QString::fromUtf8("Operação em andamento"));
    QCOMPARE(l.projeto->active_dataset_id(), l.amostra);
    // Lets the load finish before the window and the project are destroyed at the end of the test.
    QTRY_VERIFY_WITH_TIMEOUT(!exportacao->operacao_ativa(), 30000);
  }

  void capturas_do_painel() {
    Linhagem l = linhagem();
    CorvelaLabApp janela(nullptr, l.projeto);
    // The same size is passed to the image checks below, so the two must change together.
    janela.resize(1366, 768);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    Versoes* tela = abrir_versoes(janela);
    esperar_lista(*tela);
    auto* navegador = tela->findChild<NavegadorDataset*>();
    QSignalSpy lido(navegador, &NavegadorDataset::leitura_concluida);
    QVERIFY(tela->selecionar(l.limpo));
    QVERIFY(lido.wait(10000));
    // Gives pending layout and paint events time to run after the page has been read, before the
    // window is captured.
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "versoes"), {1366, 768});

    // The palette belongs to the whole application, so the light one is kept and put back after
    // the dark capture.
    const QPalette clara = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "versoes_escura"), {1366, 768});
    QApplication::setPalette(clara);
  }

 private:
  std::shared_ptr<DialogosRoteiro> roteiro;
};

// The Q_OBJECT class is defined in a .cpp, so moc's output is included after it, where the full
// class is known.
CORVELA_UI_TEST_MAIN(TesteVersoes)
#include "test_versoes.moc"
