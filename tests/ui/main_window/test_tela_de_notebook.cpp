// A laptop's screen: at 1366×768 (less the desktop panel and the title bar)
// each stage screen shows its main action without scrolling, and the browser
// below the controls collapses and remembers it.
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QWheelEvent>

#include "ambiente_ui.h"
#include "capturas.h"
#include "components/navegador_dataset.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/modulo_base.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// What the window's client area keeps of a 1366×768 screen.
const QSize NOTEBOOK(1366, 768 - 64);

// Finds the nearest scroll area above the widget, or null. The search starts at the parent, so a
// widget is not its own page, and a table's built-in scrolling does not count because a table is
// not a QScrollArea.
QScrollArea* pagina_de(QWidget* widget) {
  for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
  return nullptr;
}

// Matches the visible caption: the "&" that marks a keyboard mnemonic is removed from a copy of
// the text, so "Gerar &amostra" would match "Gerar amostra". Gives the first match, or null.
QPushButton* botao_de(QWidget* tela, const QString& texto) {
  for (auto* b : tela->findChildren<QPushButton*>())
    if (b->text().remove('&') == texto) return b;
  return nullptr;
}

}  // namespace

class TesteTelaDeNotebook : public QObject {
  Q_OBJECT

 private slots:
  // Installed once for the class; these tests expect no particular box, so the script is not kept.
  void initTestCase() { DialogosRoteiro::instalar(); }

  // Qt Test pairs this function with the test of the same name without "_data" and runs that test
  // once per row. A new stage screen is covered by adding its class and the exact caption of its
  // main button.
  void acao_principal_visivel_sem_rolar_data() {
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("botao");
    QTest::newRow("Coleta") << "Coleta"
                            << "Iniciar coleta";
    QTest::newRow("Tratamento") << "Tratamento" << QString::fromUtf8("Gerar prévia de sugestões");
    QTest::newRow("Classificacao") << "Classificacao"
                                   << "Classificar corpus";
    QTest::newRow("Amostragem") << "Amostragem"
                                << "Gerar amostra";
    QTest::newRow("Exportacao") << "Exportacao"
                                << "Exportar arquivo";
    QTest::newRow("Relatorio") << "Relatorio" << QString::fromUtf8("Gerar relatório DOCX");
    QTest::newRow("AnaliseExploratoria") << "AnaliseExploratoria" << QString::fromUtf8("Executar análise exploratória");
  }
  // Measures the button in the coordinates of the page's viewport, after picturing the screen in
  // both palettes.
  void acao_principal_visivel_sem_rolar() {
    QFETCH(QString, classe);
    QFETCH(QString, botao);
    auto projeto = projeto_com_registros("Notebook", 120);
    CorvelaLabApp janela(nullptr, projeto);
    // Sized before it is shown, so the first layout already has the laptop's space.
    janela.resize(NOTEBOOK);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar(classe);
    // A newly created screen gets its final geometry in the event loop, so measuring at once could
    // read old positions.
    QTest::qWait(50);
    ModuloBase* tela = janela.instancia(classe);
    QVERIFY(tela);
    // Pictured first, so that a screen that fails shows why.
    const fs::path clara = capturar(&janela, ("notebook_" + classe).toStdString());
    conferir_imagem(clara, NOTEBOOK);
    const QPalette antes = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    QTest::qWait(50);
    const fs::path escura = capturar(&janela, ("notebook_" + classe + "_escura").toStdString());
    conferir_imagem(escura, NOTEBOOK);
    // The palette belongs to the whole application; it is put back before the checks below, which
    // leave the function when they fail.
    QApplication::setPalette(antes);
    QPushButton* principal = botao_de(tela, botao);
    QVERIFY2(principal, qPrintable(botao));
    // This says that the button is not hidden, but a button scrolled out of sight passes as well;
    // the rectangle check covers that case.
    QVERIFY(principal->isVisibleTo(&janela));
    QScrollArea* pagina = pagina_de(principal);
    QVERIFY(pagina);
    // The page must still be at its top, or the button might be in view just because something had
    // scrolled to it.
    QCOMPARE(pagina->verticalScrollBar()->value(), 0);
    const QRect onde(principal->mapTo(pagina->viewport(), QPoint(0, 0)), principal->size());
    // The whole button has to fit. In a viewport 600 px high, a button 30 px high at y 580 ends at
    // 610 and fails; the message gives the measurements.
    QVERIFY2(pagina->viewport()->rect().contains(onde), qPrintable(QString("%1 em %2,%3 %4×%5; página de %6 px")
                                                                       .arg(botao)
                                                                       .arg(onde.x())
                                                                       .arg(onde.y())
                                                                       .arg(onde.width())
                                                                       .arg(onde.height())
                                                                       .arg(pagina->viewport()->height())));
    // The browser comes after the screen's own controls.
    auto* navegador = tela->findChild<NavegadorDataset*>();
    // Both positions are taken relative to the screen, so scrolling does not affect the
    // comparison.
    QVERIFY(navegador->mapTo(tela, QPoint(0, 0)).y() > principal->mapTo(tela, QPoint(0, 0)).y());
  }

  // The wheel over a table that cannot scroll further moves the page instead.
  void roda_sobre_tabela_no_limite_rola_a_pagina() {
    auto projeto = projeto_com_registros("Roda", 10);
    CorvelaLabApp janela(nullptr, projeto);
    janela.resize(NOTEBOOK);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Classificacao");
    QTest::qWait(50);
    auto* tabela = janela.instancia("Classificacao")->findChild<NavegadorDataset*>()->findChild<QTableWidget*>();
    QVERIFY(tabela);
    QScrollArea* pagina = pagina_de(tabela);
    // The page goes to its bottom so that it has room to move up; the check below makes sure that
    // it can scroll at all.
    pagina->verticalScrollBar()->setValue(pagina->verticalScrollBar()->maximum());
    const int antes = pagina->verticalScrollBar()->value();
    QVERIFY(antes > 0);
    // With the table already at its top, a turn upwards has nothing to do there and must pass to
    // the page.
    QCOMPARE(tabela->verticalScrollBar()->value(), 0);
    const QPointF centro = tabela->viewport()->rect().center();
    // An angle of 120 is one notch of a common wheel, and a positive y turns upwards. The event is
    // sent to the table's viewport, where a real wheel event would arrive.
    QWheelEvent roda(centro, tabela->viewport()->mapToGlobal(centro), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the page's position can be compared without
    // waiting.
    QApplication::sendEvent(tabela->viewport(), &roda);
    QVERIFY2(pagina->verticalScrollBar()->value() < antes, "a página não rolou");
  }

  // Collapsed on one screen, the browser starts collapsed on the next screen and the next window.
  void navegador_recolhido_fica_lembrado() {
    auto projeto = projeto_com_registros("Recolher", 10);
    {
      // The inner block destroys this window before the next one is built, so the second window
      // cannot take the state from living widgets.
      CorvelaLabApp janela(nullptr, projeto);
      janela.show();
      janela.mostrar("Classificacao");
      ModuloBase* tela = janela.instancia("Classificacao");
      auto* navegador = tela->findChild<NavegadorDataset*>();
      // Visibility is asked relative to the screen, which tells whether the browser itself was
      // collapsed, whatever the state of the window.
      QVERIFY(navegador->isVisibleTo(tela));
      tela->alternar_navegador()->click();
      QVERIFY(!navegador->isVisibleTo(tela));
      janela.mostrar("Amostragem");
      // This screen is created after the click, so it has to start from the remembered state.
      QVERIFY(!janela.instancia("Amostragem")->findChild<NavegadorDataset*>()->isVisibleTo(&janela));
    }
    CorvelaLabApp outra(nullptr, projeto);
    outra.show();
    outra.mostrar("Classificacao");
    ModuloBase* tela = outra.instancia("Classificacao");
    QVERIFY(!tela->findChild<NavegadorDataset*>()->isVisibleTo(tela));
    // The same button expands the browser again, which shows that a screen that started collapsed
    // can still be opened.
    tela->alternar_navegador()->click();
    QVERIFY(tela->findChild<NavegadorDataset*>()->isVisibleTo(tela));
  }
};

CORVELA_UI_TEST_MAIN(TesteTelaDeNotebook)
#include "test_tela_de_notebook.moc"
