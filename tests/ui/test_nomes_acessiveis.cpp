// Every field a person can type in, tick or choose from, and every table or list, of every screen the main
// window shows and of the windows it opens, carries a name a screen reader can announce.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ambiente_ui.h"
#include "components/nome_acessivel.h"
#include "dialogos_roteiro.h"
#include "dialogs/ajuda_api.h"
#include "dialogs/dialogo_texto.h"
#include "main_window/corvela_lab_app.h"
#include "modules/modulo_base.h"
#include "modules/telas.h"
#include "nomes_acessiveis.h"
#include "project_manager/formulario_criacao.h"
#include "project_manager/project_manager_app.h"
#include "projetos_teste.h"
#include "services/project_store/project_registry.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;

class TesteNomesAcessiveis : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DialogosRoteiro::instalar(); }

  // The check itself: a label's buddy and a check box's text name a field; an editable drop-down is reported
  // once (not its editor nor its popup list), a table once (not its headers).
  void o_verificador_aponta_so_os_campos_sem_nome() {
    QWidget raiz;
    raiz.setWindowTitle("Teste");
    auto* layout = new QVBoxLayout(&raiz);
    auto* rotulo = new QLabel("&Nome:");
    auto* com_rotulo = new QLineEdit;
    rotulo->setBuddy(com_rotulo);
    auto* sem_rotulo = new QLineEdit;
    sem_rotulo->setObjectName("sem_rotulo");
    auto* escolha = new QComboBox;
    escolha->setObjectName("escolha");
    escolha->setEditable(true);
    escolha->addItems({"a", "b"});
    auto* tabela = new QTableWidget(2, 2);
    tabela->setObjectName("tabela");
    auto* nomeada = new QTableWidget(2, 2);
    nomeada->setAccessibleName("Resultados");
    for (QWidget* w : std::initializer_list<QWidget*>{rotulo, com_rotulo, sem_rotulo, escolha, new QCheckBox("Marcar"),
                                                      tabela, nomeada})
      layout->addWidget(w);
    QCOMPARE(campos_sem_nome(&raiz), QStringList({"QLineEdit 'sem_rotulo' em 'Teste'", "QComboBox 'escolha' em 'Teste'",
                                                  "QTableWidget 'tabela' em 'Teste'"}));
    auto* nomear = new QLabel("Chave da API");
    layout->addWidget(nomear);
    nomear_pelo_rotulo(sem_rotulo, nomear);
    QCOMPARE(sem_rotulo->accessibleName(), QString("Chave da API"));
    QCOMPARE(campos_sem_nome(&raiz).size(), 2);
  }

  void cada_tela_da_barra_lateral() {
    auto projeto = projeto_com_registros("Nomes", 20);
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    QStringList sem_nome;
    for (const auto& entrada : entradas_barra_lateral()) {
      janela.mostrar(entrada.classe);
      QWidget* tela = entrada.classe.isEmpty() ? janela.findChild<QWidget*>("visao_geral")
                                               : static_cast<QWidget*>(janela.instancia(entrada.classe));
      QVERIFY2(tela, qPrintable(entrada.rotulo));
      for (const QString& campo : campos_sem_nome(tela)) sem_nome << entrada.rotulo + ": " + campo;
    }
    sem_nome << campos_sem_nome(&janela);
    sem_nome.removeDuplicates();
    QVERIFY2(sem_nome.isEmpty(), qPrintable(sem_nome.join('\n')));
    janela.encerrar();
  }

  // The launcher and its form, and the windows the main window opens from its header and menus.
  void janelas_e_dialogos() {
    ProjectRegistry registro;
    auto projeto = projeto_com_registros("Janelas", 5);
    registro.registrar(projeto->info(), std::nullopt, projeto->resumo());
    ProjectManagerApp launcher;
    launcher.show();
    FormularioCriacao* formulario = launcher._abrir_criacao();
    QStringList sem_nome = campos_sem_nome(&launcher) + campos_sem_nome(formulario);
    formulario->close();

    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    janela.abrir_configuracao_api();
    janela.abrir_configuracao_ia();
    abrir_dialogo_texto(&janela, QString::fromUtf8("Licença"), QString::fromUtf8("Texto da licença."));
    abrir_ajuda_api(&janela);
    int janelas = 0;
    for (QWidget* topo : QApplication::topLevelWidgets()) {
      if (!topo->isVisible() || topo == &janela || topo == &launcher) continue;
      ++janelas;
      sem_nome << campos_sem_nome(topo);
      topo->close();
    }
    QVERIFY2(janelas >= 3, "as janelas abertas pela janela principal não apareceram");
    QVERIFY2(sem_nome.isEmpty(), qPrintable(sem_nome.join('\n')));
    janela.encerrar();
  }
};

CORVELA_UI_TEST_MAIN(TesteNomesAcessiveis)
#include "test_nomes_acessiveis.moc"
