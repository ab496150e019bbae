// The demonstration as a newcomer meets it from the launcher: the tutorial's
// panel on each stage screen's first opening, the read-only notice with the
// editable copy on every screen, and the AI screen showing the simulated
// results and their human decisions without writing anything.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "ambiente_ui.h"
#include "components/aviso_somente_leitura.h"
#include "components/estilo.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "main_window/tutorial_demonstracao.h"
#include "modules/analise_ia.h"
#include "modules/telas.h"
#include "navegacao.h"
#include "project_manager/project_manager_app.h"
#include "projetos_teste.h"
#include "services/demo_project/demo_project.h"
#include "services/demo_project/tutorial_etapas.h"
#include "services/project_store/project_registry.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Finds the column by the key kept in the header's UserRole, so a retitled header doesn't matter.
// An absent column comes back as "sem a coluna" plus its key, which makes a failed comparison name
// it; an absent cell comes back as an empty string.
QString coluna_da_tabela(const QTableWidget* tabela, int linha, const char* coluna) {
  for (int c = 0; c < tabela->columnCount(); ++c)
    if (tabela->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == coluna)
      return tabela->item(linha, c) ? tabela->item(linha, c)->text() : QString();
  return QString("sem a coluna ") + coluna;
}

// What the project records, before and after the demonstration was looked at.
std::string registros(const ProjectStore& projeto) {
  // Joins five row counts into one string such as "1/4/2/6/0", so a single comparison notices a
  // row added to or removed from these tables. An update that keeps the counts goes unnoticed.
  return consultar(projeto,
                   "SELECT (SELECT COUNT(*) FROM datasets) || '/' || (SELECT COUNT(*) FROM methodological_events) || "
                   "'/' || (SELECT COUNT(*) FROM human_decisions) || '/' || (SELECT COUNT(*) FROM ai_analyses) || '/' "
                   "|| (SELECT COUNT(*) FROM exports)");
}

// Null both for a null screen and for a screen without the notice, so the same call serves to
// assert that the notice is gone.
AvisoSomenteLeitura* aviso_de(QWidget* tela) { return tela ? tela->findChild<AvisoSomenteLeitura*>() : nullptr; }

}  // namespace

// Each test builds its own launcher, enters through abrir and normally ends with sair. The
// scripted dialogs in roteiro link the steps: answers and paths are queued before the click that
// needs them, and the boxes that appeared are read back afterwards.
class TesteTutorialDemonstracao : public QObject {
  Q_OBJECT
  std::shared_ptr<DialogosRoteiro> roteiro;

  // Opens the demonstration from the launcher, with or without the tutorial.
  CorvelaLabApp* abrir(ProjectManagerApp& launcher, bool tutorial) {
    launcher.show();
    // Queued before the click, because click() runs its handlers before returning and the question
    // about the tutorial is answered from this queue.
    roteiro->respostas_sim_nao.push_back(tutorial);
    botao_com_texto(&launcher, QString::fromUtf8("Abrir demonstração sintética"))->click();
    // May be null if the window did not open, which is why callers check it before use.
    return launcher.janela_principal();
  }

  static void sair(ProjectManagerApp& launcher, DialogosRoteiro& roteiro) {
    // A running operation blocks leaving the demonstration, so this waits for it to end. On a
    // timeout the macro returns from sair alone: voltar is skipped and the calling test carries
    // on.
    QTRY_VERIFY_WITH_TIMEOUT(!launcher.janela_principal()->_operacao_ativa(), 30000);
    voltar(launcher, roteiro);
  }

 private slots:
  void init() {
    // Qt Test calls init before each test function, so queued answers and recorded boxes don't
    // carry over between tests.
    roteiro = DialogosRoteiro::instalar();
    // Removes the file named by this variable so that nothing an earlier test left in it reaches
    // the next launcher. A file that doesn't exist is no error here.
    fs::remove(qgetenv("CORVELALAB_PROJECTS_FILE").toStdString());
  }

  void tutorial_mostra_cada_etapa_ate_entendi() {
    ProjectManagerApp launcher;
    CorvelaLabApp* janela = abrir(launcher, true);
    QVERIFY(janela);
    TutorialDemonstracao* tutorial = janela->tutorial();
    QVERIFY(tutorial);
    QCOMPARE(tutorial->tela(), QString());  // the overview has no panel
    // Polled while events are processed, since the panel may still be reading its content when the
    // window opens, and the texts compared below are built from that content.
    QTRY_VERIFY(tutorial->conteudo_lido());
    // The expected texts are computed from the open project, not written out here, so rewording
    // the guidance doesn't require changing this test.
    const ConteudoDemonstracao conteudo = ler_conteudo_demonstracao(*launcher.projeto());

    for (const char* classe : {"Coleta", "AnaliseIA"}) {
      janela->mostrar(classe);
      QCOMPARE(tutorial->tela(), QString(classe));
      QVERIFY(tutorial->isVisible());
      // Dereferenced without a check, so a class added to this loop must be one that has guidance.
      const OrientacaoEtapa esperada = *orientacao_da_etapa(classe, conteudo);
      QCOMPARE(tutorial->faz->text(), QString::fromUtf8("O que esta etapa faz: ") + qtexto(esperada.faz));
      QCOMPARE(tutorial->primeiro_passo->text(),
               QString::fromUtf8("Clique primeiro: ") + qtexto(esperada.primeiro_passo));
      QCOMPARE(tutorial->contem->text(),
               QString::fromUtf8("O que a demonstração já contém: ") + qtexto(esperada.contem));
    }
    // The panel still shows the last class of the loop. This check and the next therefore need
    // "AnaliseIA" to stay last in the list.
    QVERIFY(tutorial->contem->text().contains(
        QString::fromUtf8("%1 sugestões de IA simulada").arg(launcher.projeto()->contar_registros())));
    QVERIFY(tutorial->titulo->text().contains(QString::fromUtf8("Categorização assistida por IA")));

    // Left without "Entendi", a panel waits for its screen; closed, it never returns in this session.
    janela->mostrar("Coleta");
    QCOMPARE(tutorial->tela(), QString("Coleta"));
    tutorial->botao_entendi->click();
    QCOMPARE(tutorial->tela(), QString());
    // Dismissing the panel of one stage must not end the whole tutorial: this screen had not been
    // opened yet, so its panel still comes up.
    janela->mostrar("Dicionario");
    QCOMPARE(tutorial->tela(), QString("Dicionario"));
    janela->mostrar("Coleta");
    QCOMPARE(tutorial->tela(), QString());
    QVERIFY(tutorial->isHidden());
    janela->mostrar();
    QCOMPARE(tutorial->tela(), QString());
    sair(launcher, *roteiro);
  }

  void sem_tutorial_nenhum_painel() {
    ProjectManagerApp launcher;
    CorvelaLabApp* janela = abrir(launcher, false);
    QVERIFY(janela);
    janela->mostrar("Coleta");
    QVERIFY(!janela->tutorial());
    // Searches the widget tree too, since a panel that was created but not returned by tutorial()
    // would pass the check above.
    QVERIFY(!janela->findChild<TutorialDemonstracao*>());
    sair(launcher, *roteiro);
  }

  void cada_tela_diz_que_a_demonstracao_e_somente_leitura() {
    ProjectManagerApp launcher;
    CorvelaLabApp* janela = abrir(launcher, false);
    QVERIFY(janela);
    QCOMPARE(janela->findChild<QLabel*>("rotulo_demo")->text(),
             QString::fromUtf8("DEMONSTRAÇÃO SINTÉTICA · somente leitura"));
    // Walks the sidebar's own entries, so a screen added there is covered without touching the
    // test.
    for (const EntradaBarraLateral& entrada : entradas_barra_lateral()) {
      janela->mostrar(entrada.classe);
      // The entry with an empty class is reached through the parent of the first notice found in
      // the window. If that notice belonged to a hidden screen, the visibility check below would
      // fail.
      QWidget* tela = entrada.classe.isEmpty() ? janela->findChild<AvisoSomenteLeitura*>()->parentWidget()
                                               : janela->instancia(entrada.classe);
      AvisoSomenteLeitura* aviso = aviso_de(tela);
      QVERIFY2(aviso && aviso->isVisible(), qPrintable(entrada.rotulo));
      QCOMPARE(aviso->findChild<QLabel*>("texto_somente_leitura")->text(),
               QString::fromUtf8("Demonstração somente leitura — crie uma cópia editável para alterar"));
      QCOMPARE(texto_visivel(aviso->botao_copia()), QString::fromUtf8("Criar cópia editável"));
    }
    sair(launcher, *roteiro);
  }

  void copia_editavel_a_partir_de_uma_tela() {
    ProjectManagerApp launcher;
    // QPointer turns null when the window is destroyed, which is how the test later sees that the
    // copy has replaced the demonstration.
    QPointer<CorvelaLabApp> demo = abrir(launcher, false);
    ModuloBase* ensaio = ocupar_com_ensaio(*demo);
    demo->mostrar("Dicionario");
    // Used for three clicks while the demonstration is open. The third destroys the window that
    // owns the button, so the pointer must not be used after that.
    QPushButton* copiar = aviso_de(demo->instancia("Dicionario"))->botao_copia();

    // While a stage runs the demonstration cannot be left: nothing is asked.
    copiar->click();
    QCOMPARE(roteiro->ultima().tipo, QString("aviso"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Operação em andamento"));
    QCOMPARE(roteiro->quantas("escolher_pasta"), 0);
    QTRY_VERIFY(!ensaio->operacao_ativa());
    // The rehearsal stage may have reported errors of its own; this baseline keeps them out of the
    // last count.
    const int erros_do_ensaio = roteiro->quantas("erro");

    // A cancelled chooser leaves the demonstration open.
    copiar->click();
    // No path was queued, so the scripted chooser answers as if cancelled.
    QCOMPARE(roteiro->ultima().tipo, QString("escolher_pasta"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Escolha onde guardar a cópia editável"));
    QCOMPARE(launcher.janela_principal(), demo.data());
    QVERIFY(launcher.projeto()->demo_read_only());

    const fs::path destino = nova_pasta("copias");
    roteiro->caminhos.push_back(q(destino));
    copiar->click();
    QTRY_VERIFY(!demo);
    CorvelaLabApp* janela = launcher.janela_principal();
    QVERIFY(janela);
    // The copy goes into a new folder inside the chosen one. The expected path is made canonical
    // so that a symbolic link in the temporary directory doesn't break the comparison.
    QCOMPARE(launcher.projeto()->root(), fs::weakly_canonical(destino / "Demonstração_editável"));
    QVERIFY(!launcher.projeto()->demo_read_only());
    // The copy opens on the screen where the button was pressed, not on the overview.
    QCOMPARE(janela->tela_atual(), QString("Dicionario"));
    QVERIFY(!aviso_de(janela->instancia("Dicionario")));
    QVERIFY(!janela->findChild<QLabel*>("rotulo_demo"));
    QCOMPARE(roteiro->quantas("erro"), erros_do_ensaio);

    // The same folder again: refused over the demonstration, which stays open.
    voltar(launcher, *roteiro);
    demo = abrir(launcher, false);
    demo->mostrar("Dicionario");
    // This folder already holds "Demonstração_editável" from the first copy, which is what causes
    // the refusal.
    roteiro->caminhos.push_back(q(destino));
    aviso_de(demo->instancia("Dicionario"))->botao_copia()->click();
    QCOMPARE(roteiro->ultima().tipo, QString("erro"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Cópia não criada"));
    QCOMPARE(launcher.janela_principal(), demo.data());
    sair(launcher, *roteiro);
  }

  void tela_de_ia_mostra_resultados_simulados_e_decisoes() {
    ProjectManagerApp launcher;
    CorvelaLabApp* janela = abrir(launcher, false);
    QVERIFY(janela);
    const ProjectStore& demo = *launcher.projeto();
    // Taken before the AI screen is opened, so anything written by merely showing it would also be
    // noticed.
    const std::string antes = registros(demo);
    const int n = static_cast<int>(demo.contar_registros());
    // With no records the loop below would pass without comparing anything.
    QVERIFY(n > 0);
    janela->mostrar("AnaliseIA");
    auto* ia = static_cast<AnaliseIA*>(janela->instancia("AnaliseIA"));
    QTRY_COMPARE(ia->tabela_resultados->rowCount(), n);
    const RecordTable amostra = launcher.projeto()->carregar_dataset();
    // Row i is compared with record i, so the table has to keep the dataset's order.
    for (int i = 0; i < n; ++i) {
      QCOMPARE(coluna_da_tabela(ia->tabela_resultados, i, "id_texto"),
               qtexto(amostra.at(static_cast<size_t>(i), "record_id").as_text()));
      QCOMPARE(coluna_da_tabela(ia->tabela_resultados, i, "categoria_principal_ia"),
               qtexto(amostra.at(static_cast<size_t>(i), "categorias_lexicais").as_text()));
      QCOMPARE(coluna_da_tabela(ia->tabela_resultados, i, "provedor_ia"), QString::fromUtf8("Simulação sintética"));
      QCOMPARE(coluna_da_tabela(ia->tabela_resultados, i, "decisao_pesquisador"), QString("exemplo revisado"));
    }
    // arg() replaces both occurrences of %1, so the suggestions and the human decisions are each
    // expected to number n.
    QVERIFY(ia->caixa->toPlainText().contains(
        QString::fromUtf8("%1 sugestões de IA de “Amostra sintética” e %1 decisões humanas").arg(n)));

    // A decision on them is still refused, and looking wrote nothing.
    ia->pesquisador->setText("AB");
    ia->botao_aceitar->click();
    QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Demonstração protegida"));
    QCOMPARE(registros(demo), antes);
    sair(launcher, *roteiro);
  }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated .moc is included here, after
// the declaration.
CORVELA_UI_TEST_MAIN(TesteTutorialDemonstracao)
#include "test_tutorial_demonstracao.moc"
