// Pictures of the launcher, the main window and a stage screen, saved under
// the build folder (capturas/*.png) so that their legibility can be checked by eye.
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>

#include "ambiente_ui.h"
#include "capturas.h"
#include "components/grafico_frequencias.h"
#include "components/navegador_dataset.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "main_window/tutorial_demonstracao.h"
#include "modules/analise_ia.h"
#include "modules/modulo_base.h"
#include "navegacao.h"
#include "project_manager/project_manager_app.h"
#include "projetos_teste.h"
#include "services/demo_project/demo_project.h"
#include "services/project_store/project_registry.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// The widget at a laptop's 1366×768, in the light palette and in the dark one.
void capturar_clara_e_escura(QWidget* widget, const std::string& nome) {
  // The palette belongs to the whole application, so a copy is kept and put back at the end;
  // otherwise later tests would be drawn dark.
  const QPalette clara = QApplication::palette();
  // The suffix keeps the two files apart: "x" gives "x" and "x_escura".
  for (const auto& [paleta, sufixo] : {std::pair{clara, ""}, std::pair{paleta_escura(), "_escura"}}) {
    QApplication::setPalette(paleta);
    // Runs the event loop so that the palette change reaches the widgets and they repaint before
    // the picture is taken.
    QTest::qWait(50);
    const fs::path arquivo = capturar(widget, nome + sufixo);
    conferir_imagem(arquivo, {1366, 768});
    qInfo("captura: %s", arquivo.c_str());
  }
  QApplication::setPalette(clara);
}

}  // namespace

// QtTest runs the private slots in order of declaration, initTestCase first, so the scripted
// dialogs are installed before a window exists. Each test builds its own window as a local
// variable, which is destroyed when the slot returns.
class TesteCapturas : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DialogosRoteiro::instalar(); }

  // Puts three kinds of entry in the registry before the launcher is built: one registered with
  // `true`, one whose folder is gone, and an ordinary one.
  void launcher_com_cartoes() {
    ProjectRegistry registro;
    auto fixado = projeto_com_registros("Comentários sobre clima", 250);
    registro.registrar(fixado->info(), true, fixado->resumo());
    auto ausente = criar_projeto("Projeto que mudou de lugar");
    registro.registrar(ausente->info(), std::nullopt, ausente->resumo());
    // The path is copied first because it is still needed after the store is closed. Closing comes
    // before remove_all so that the store no longer holds the database when its folder is deleted.
    const fs::path pasta_ausente = ausente->root();
    ausente->close();
    fs::remove_all(pasta_ausente);
    auto recente = criar_projeto("Estudo piloto");
    registro.registrar(recente->info(), std::nullopt, recente->resumo());

    ProjectManagerApp launcher;
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    // The entry without a folder still counts: a missing project keeps its card.
    QCOMPARE(launcher.cartoes().size(), size_t(3));
    // The picture shows the last access as people read it, not the stored ISO time.
    const QString detalhes = launcher.cartoes()[0]->findChild<QLabel*>("detalhes")->text();
    // "^" ties the match to the start of the label, and the "\n" requires another line after the
    // date, as in "Último acesso: 05/03/2024 14:30" followed by more details.
    QVERIFY2(detalhes.contains(
                 QRegularExpression(QString::fromUtf8("^Último acesso: \\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}\n"))),
             qPrintable(detalhes));
    const fs::path arquivo = capturar(&launcher, "launcher");
    conferir_imagem(arquivo, {900, 650});
    qInfo("captura: %s", arquivo.c_str());
  }

  void janela_principal_visao_geral_e_etapa_com_dataset() {
    auto projeto = projeto_com_registros("Comentários sobre clima", 250);
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    const fs::path visao = capturar(&janela, "janela_visao_geral");
    conferir_imagem(visao, {1280, 800});
    qInfo("captura: %s", visao.c_str());

    janela.mostrar("Coleta");
    auto* navegador = janela.instancia("Coleta")->findChild<NavegadorDataset*>();
    // wait() reports only signals that arrive while it runs, so the read has to finish through the
    // event loop and not inside click(). The spy is connected before the click.
    QSignalSpy lido(navegador, &NavegadorDataset::leitura_concluida);
    botao_com_texto(navegador, "Atualizar")->click();
    QVERIFY(lido.wait(10000));
    // 250 records do not fit on one page of 100, so this also shows that the first page is the one
    // displayed.
    QCOMPARE(navegador->findChild<QLabel*>("info")->text(), QString::fromUtf8("Exibindo 1–100 de 250"));
    QTest::qWait(50);
    const fs::path etapa = capturar(&janela, "janela_coleta_dataset");
    conferir_imagem(etapa, {1280, 800});
    qInfo("captura: %s", etapa.c_str());

    // A dark desktop palette: every text keeps its contrast.
    const QPalette clara = QApplication::palette();
    // Switches the palette while the window is open, so the picture also covers widgets that were
    // created under the light one.
    QApplication::setPalette(paleta_escura());
    janela.mostrar();
    QTest::qWait(50);
    const fs::path escuro = capturar(&janela, "janela_visao_geral_escura");
    conferir_imagem(escuro, {1280, 800});
    qInfo("captura: %s", escuro.c_str());
    QApplication::setPalette(clara);
  }

  void ensaio_metodologico_depois_de_uma_falha() {
    CorvelaLabApp janela(nullptr, criar_projeto("Ensaio"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    ModuloBase* ensaio = ocupar_com_ensaio(janela);
    // The run started above fails for lack of a key, and that failure is delivered by the events
    // this macro processes. Without the wait the picture would show the busy screen.
    QTRY_VERIFY(!ensaio->operacao_ativa());
    QTest::qWait(50);
    const fs::path arquivo = capturar(&janela, "janela_ensaio_metodologico");
    conferir_imagem(arquivo, {1280, 800});
    qInfo("captura: %s", arquivo.c_str());

    const QPalette clara = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    QTest::qWait(50);
    const fs::path escuro = capturar(&janela, "janela_ensaio_metodologico_escura");
    conferir_imagem(escuro, {1280, 800});
    qInfo("captura: %s", escuro.c_str());
    QApplication::setPalette(clara);
  }

  void demonstracao_com_tutorial_e_resultados_de_ia() {
    std::shared_ptr<ProjectStore> demo = abrir_ou_criar_demonstracao();
    CorvelaLabApp janela(nullptr, demo);
    janela.resize(1366, 768);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    capturar_clara_e_escura(&janela, "demonstracao_visao_geral_1366");
    janela.iniciar_tutorial();
    janela.mostrar("Coleta");
    // The tutorial's content arrives after the screen change, so the test waits for it before
    // checking which screen it describes.
    QTRY_VERIFY(janela.tutorial()->conteudo_lido());
    QCOMPARE(janela.tutorial()->tela(), QString("Coleta"));
    capturar_clara_e_escura(&janela, "demonstracao_tutorial_1366");

    janela.mostrar("AnaliseIA");
    auto* ia = static_cast<AnaliseIA*>(janela.instancia("AnaliseIA"));
    // The results load through the event loop, and the activation below needs row 0 to exist.
    QTRY_VERIFY(ia->tabela_resultados->rowCount() > 0);
    janela.tutorial()->botao_entendi->click();
    // The record panel beside the table shows the whole row, its decision included.
    emit ia->tabela_resultados->activated(ia->tabela_resultados->model()->index(0, 1));
    // The table sits in a scroll area and may be outside the visible part; the picture would then
    // miss it. The zeros ask for no extra margin.
    ia->findChild<QScrollArea*>()->ensureWidgetVisible(ia->tabela_resultados, 0, 0);
    capturar_clara_e_escura(&janela, "demonstracao_analise_ia_1366");
  }

  void grafico_com_rotulos_longos_e_contagens_grandes() {
    GraficoFrequencias grafico(QString::fromUtf8("Bigramas mais frequentes"));
    ItensFrequencia itens;
    const char* const bigramas[] = {"mudança climática", "calor insuportável", "prefeitura precisa agir",
                                    "temperatura do instituto mostra recordes de calor na cidade", "seca no campo"};
    // The five texts repeat four times, and the number at the end makes the 20 labels distinct,
    // from "mudança climática 1" to "seca no campo 20". Integer division makes the counts fall
    // from 1234567 through 617283 to 61728, so long and short bars share one chart.
    for (int i = 0; i < 20; ++i)
      itens.emplace_back(QString::fromUtf8("%1 %2").arg(QString::fromUtf8(bigramas[i % 5])).arg(i + 1),
                         1234567 / (i + 1));
    grafico.mostrar(QString::fromUtf8("Bigramas mais frequentes"), itens);
    grafico.resize(1366, 768);
    grafico.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grafico));
    capturar_clara_e_escura(&grafico, "grafico_frequencias_1366");
  }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
CORVELA_UI_TEST_MAIN(TesteCapturas)
#include "test_capturas.moc"
