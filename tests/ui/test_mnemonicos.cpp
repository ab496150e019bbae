// Every button of every screen and window answers to an Alt+letter, and no
// two things a person can reach in one window answer to the same one.
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "ambiente_ui.h"
#include "common/escrita_atomica.h"
#include "components/estilo.h"
#include "dialogos_roteiro.h"
#include "dialogs/ajuda_api.h"
#include "dialogs/dialogo_texto.h"
#include "dialogs/editar_sugestao.h"
#include "dialogs/editar_termo.h"
#include "dialogs/previa_csv.h"
#include "dialogs/seletor_modelos_openrouter.h"
#include "main_window/corvela_lab_app.h"
#include "main_window/progresso_backup.h"
#include "mnemonicos.h"
#include "modules/analise_ia_edicao.h"
#include "modules/modulo_base.h"
#include "modules/telas.h"
#include "project_manager/formulario_criacao.h"
#include "project_manager/project_manager_app.h"
#include "projetos_teste.h"
#include "services/project_store/project_registry.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// What a window offers, as the test reports it: repeated keys and buttons without one.
QStringList falhas_de(const QString& onde, const QWidget* janela, const QWidget* raiz) {
  QStringList falhas;
  for (const QString& repetido : mnemonicos_repetidos(janela)) falhas << onde + ": " + repetido;
  for (const QString& botao : botoes_sem_mnemonico(janela, raiz))
    falhas << onde + QString::fromUtf8(": sem tecla: ") + botao;
  // Qt cuts a long failure message: each one is also written out whole.
  for (const QString& falha : falhas) qInfo().noquote() << falha;
  return falhas;
}

}  // namespace

class TesteMnemonicos : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DialogosRoteiro::instalar(); }

  // The check itself: a repeated key is reported with every text that uses it,
  // a hidden widget is left out, "&&" is a plain ampersand; a button without a
  // key is reported only when one of its letters is still free and its text is
  // not repeated on other buttons.
  void o_verificador_aponta_repeticoes_e_botoes_sem_tecla() {
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* rotulo = new QLabel("&Nome:");
    auto* campo = new QLineEdit;
    rotulo->setBuddy(campo);
    auto* oculto = new QPushButton("&Oculto");
    for (QWidget* w : std::initializer_list<QWidget*>{
             new QPushButton("&Salvar"), new QPushButton("&Sair"), rotulo, campo, new QPushButton("&Novo"),
             new QPushButton("S&obre"), oculto, new QPushButton("Abrir"), new QPushButton("Texto && mais"),
             new QPushButton("Nos"), new QPushButton("Fixar"), new QPushButton("Fixar")})
      layout->addWidget(w);
    oculto->hide();
    janela.show();
    QCOMPARE(mnemonicos_repetidos(&janela), QStringList({"Alt+N: Nome:, Novo", "Alt+S: Salvar, Sair"}));
    QCOMPARE(botoes_sem_mnemonico(&janela, &janela), QStringList({"Abrir", "Texto && mais"}));
  }

  void cada_tela_da_janela_principal() {
    auto projeto = projeto_com_registros("Teclas", 20);
    CorvelaLabApp janela(nullptr, projeto);
    janela.resize(1366, 768);
    janela.show();
    QStringList falhas;
    for (const auto& entrada : entradas_barra_lateral()) {
      janela.mostrar(entrada.classe);
      QWidget* tela = entrada.classe.isEmpty() ? janela.findChild<QWidget*>("visao_geral")
                                               : static_cast<QWidget*>(janela.instancia(entrada.classe));
      QVERIFY2(tela, qPrintable(entrada.rotulo));
      falhas << falhas_de(entrada.rotulo, &janela, tela);
      // Each tab shows its own buttons beside the screen's.
      for (QTabWidget* abas : tela->findChildren<QTabWidget*>())
        for (int i = 1; i < abas->count(); ++i) {
          abas->setCurrentIndex(i);
          falhas << falhas_de(entrada.rotulo + " / " + abas->tabText(i), &janela, tela);
        }
    }
    falhas << falhas_de(QString::fromUtf8("Cabeçalho"), &janela, janela.findChild<QWidget*>("cabecalho"));
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    janela.encerrar();
  }

  // The launcher and its form, the windows the main window opens from its
  // header and menus, and the editors the screens open.
  void janelas_e_dialogos() {
    // Two projects: the buttons of each card repeat on the other.
    ProjectRegistry registro;
    auto projeto = projeto_com_registros("Janelas", 5);
    registro.registrar(projeto->info(), std::nullopt, projeto->resumo());
    auto outro = projeto_com_registros("Outro", 2);
    registro.registrar(outro->info(), std::nullopt, outro->resumo());
    QTemporaryDir pasta;
    ProjectManagerApp launcher;
    launcher.show();
    QStringList falhas = falhas_de("Projetos", &launcher, &launcher);
    FormularioCriacao* formulario = launcher._abrir_criacao();
    falhas << falhas_de(formulario->windowTitle(), formulario, formulario);
    formulario->close();

    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    janela.abrir_configuracao_api();
    janela.abrir_configuracao_ia();
    abrir_dialogo_texto(&janela, QString::fromUtf8("Licença"), QString::fromUtf8("Texto da licença."));
    abrir_ajuda_api(&janela);
    abrir_editar_termo(&janela, {}, {}, [](const TermoDicionario&) {});
    abrir_editar_sugestao(&janela, QString::fromUtf8("texto"), [](const QString&) {});
    (new EdicaoSugestaoIA(&janela, {}, [](const SugestaoIA&) { return true; }))->show();
    (new SeletorModelosOpenRouter(
         &janela, {}, "", std::make_shared<std::set<std::string>>(), [](SeletorModelosOpenRouter::Resposta) {},
         [](const std::string&) {}))
        ->show();
    (new ProgressoBackup(&janela, QString::fromUtf8("Backup"), QString::fromUtf8("Copiando")))->show();
    const QString csv = QDir(pasta.path()).filePath("previa.csv");
    escrever_arquivo_atomico(texto_std(csv), "texto\num\n");
    (new PreviaCsv(&janela, texto_std(csv)))->show();
    int janelas = 0;
    for (QWidget* topo : QApplication::topLevelWidgets()) {
      if (!topo->isVisible() || topo == &janela || topo == &launcher) continue;
      ++janelas;
      falhas << falhas_de(topo->windowTitle(), topo, topo);
      topo->close();
    }
    QVERIFY2(janelas >= 10, "as janelas abertas pela janela principal não apareceram");
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    janela.encerrar();
  }
};

CORVELA_UI_TEST_MAIN(TesteMnemonicos)
#include "test_mnemonicos.moc"
