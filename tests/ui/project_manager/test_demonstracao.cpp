// The launcher's demonstration actions: opening with and without the
// tutorial, the editable copy, resetting, and their error boxes.
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "ambiente_ui.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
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

// The read-only window must show exactly this text, while the window of an editable copy has no
// such label.
const QString ROTULO_DEMO = QString::fromUtf8("DEMONSTRAÇÃO SINTÉTICA · somente leitura");

// The script that also notes which window owned each information box and
// whether that window was already on screen.
class DialogosComDono : public DialogosRoteiro {
 public:
  // QPointer turns null if the widget is destroyed, so a test can compare it after the box has
  // closed.
  QPointer<QWidget> dono_info;
  bool dono_visivel = false;
  // Visibility is noted during the call, since it may change later, and a missing owner counts as
  // not visible. Passing the call on keeps the box in the script's own record, which quantas() and
  // ultima() read.
  void info(QWidget* pai, const QString& titulo, const QString& texto) override {
    dono_info = pai;
    dono_visivel = pai && pai->isVisible();
    DialogosRoteiro::info(pai, titulo, texto);
  }
};

// Compares paths as text, so the caller must pass the form the registry stores; the tests pass a
// project's root or a canonical path. The registry is constructed anew for each question.
bool registrado(const fs::path& pasta) {
  for (const Object& entrada : ProjectRegistry().listar())
    if (entrada.get("path").as_text() == pasta.string()) return true;
  return false;
}

// Opens the store afresh on each call and lets it go on return. A rebuilt demonstration gets
// another id, which is how the reset test tells it from an untouched one.
std::string id_da_demonstracao() {
  auto demo = ProjectStore::open(DEMO_ROOT());
  return demo->info().project_id;
}

// Finds the button by its visible text, and a missing one fails with that text as the message
// before the pointer is used. The dialogs run inside click(), so a test must queue its answers
// before calling this and can check the outcome right after.
void clicar(ProjectManagerApp& launcher, const char* texto) {
  QPushButton* botao = botao_com_texto(&launcher, QString::fromUtf8(texto));
  QVERIFY2(botao, texto);
  botao->click();
}

}  // namespace

// The demonstration folder and the registry file are shared by all tests on disk, so init() clears
// both before each one.
class TesteDemonstracao : public QObject {
  Q_OBJECT
  std::shared_ptr<DialogosComDono> roteiro;

 private slots:
  void init() {
    // Installed by hand because the tests need the subclass that records the owner of information
    // boxes.
    roteiro = std::make_shared<DialogosComDono>();
    instalar_dialogos(roteiro);
    // The environment variable names the registry file. Neither removal fails when its target does
    // not exist, as in a first run.
    fs::remove(qgetenv("CORVELALAB_PROJECTS_FILE").toStdString());
    fs::remove_all(DEMO_ROOT());
  }

  void abrir_sem_tutorial_entra_somente_leitura() {
    ProjectManagerApp launcher;
    launcher.show();
    // False answers "Não" to the tutorial question. Exactly one box is then expected, so neither a
    // tutorial nor an error may follow.
    roteiro->respostas_sim_nao.push_back(false);
    clicar(launcher, "Abrir demonstração sintética");
    QCOMPARE(roteiro->caixas.size(), size_t(1));
    QCOMPARE(roteiro->caixas[0].tipo, QString("sim_nao"));
    QCOMPARE(roteiro->caixas[0].titulo, QString::fromUtf8("Modo da demonstração"));
    QCOMPARE(roteiro->caixas[0].texto,
             QString::fromUtf8("Deseja acompanhar o tutorial breve?\n\nSim: mostrar as orientações de cada etapa.\n"
                               "Não: explorar livremente."));
    CorvelaLabApp* janela = launcher.janela_principal();
    QVERIFY(janela);
    QVERIFY(!launcher.isVisible());
    QVERIFY(launcher.projeto()->demo_read_only());
    // The store's root is compared in resolved form, so the expected path is resolved too; a
    // symbolic link in it would otherwise make equal folders differ.
    QCOMPARE(launcher.projeto()->root(), fs::weakly_canonical(DEMO_ROOT()));
    QVERIFY(registrado(launcher.projeto()->root()));
    auto* rotulo = janela->findChild<QLabel*>("rotulo_demo");
    QVERIFY(rotulo);
    QCOMPARE(rotulo->text(), ROTULO_DEMO);
    QCOMPARE(roteiro->quantas("info"), 0);
    voltar(launcher, *roteiro);
    QVERIFY(launcher.isVisible());
  }

  void abrir_com_tutorial_mostra_a_caixa_sobre_a_janela_principal() {
    ProjectManagerApp launcher;
    launcher.show();
    roteiro->respostas_sim_nao.push_back(true);
    clicar(launcher, "Abrir demonstração sintética");
    QVERIFY(launcher.janela_principal());
    QCOMPARE(roteiro->quantas("info"), 1);
    const Caixa tutorial = roteiro->ultima("info");
    QCOMPARE(tutorial.titulo, QString::fromUtf8("Demonstração sintética"));
    // The expected text is built from the same tutorial function plus the launcher's closing
    // sentence, so a change to the tutorial's wording does not break this test.
    QCOMPARE(tutorial.texto,
             QString::fromStdString(texto_tutorial()) +
                 QString::fromUtf8("\n\nUse o gerenciador para criar uma cópia editável quando desejar."));
    // The box must belong to the main window and not to the launcher, which is hidden by then. The
    // cast gives both sides of the comparison one pointer type.
    QCOMPARE(roteiro->dono_info.data(), static_cast<QWidget*>(launcher.janela_principal()));
    QVERIFY(roteiro->dono_visivel);
    voltar(launcher, *roteiro);
  }

  void abrir_com_local_ocupado_mostra_o_erro() {
    // An ordinary project is put where the demonstration belongs, and closed so that the launcher
    // meets only its files.
    auto pesquisa = ProjectStore::create(DEMO_ROOT().parent_path(), "demo");
    pesquisa->close();
    ProjectManagerApp launcher;
    launcher.show();
    roteiro->respostas_sim_nao.push_back(false);
    clicar(launcher, "Abrir demonstração sintética");
    // The tutorial question is also recorded, so the error is looked up as the last box and not
    // the first.
    QCOMPARE(roteiro->ultima().tipo, QString("erro"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Demonstração indisponível"));
    QCOMPARE(roteiro->ultima().texto,
             QString::fromUtf8("A localização reservada da demonstração não contém a demonstração esperada."));
    QVERIFY(!launcher.janela_principal());
    QVERIFY(!launcher.projeto());
    QVERIFY(launcher.isVisible());
  }

  void cancelar_a_pasta_da_copia_nao_muda_nada() {
    ProjectManagerApp launcher;
    launcher.show();
    // No path was queued, so the folder dialog ends as cancelled. The checks below show that not
    // even the original demonstration is created before a folder is chosen.
    clicar(launcher, "Criar cópia editável");
    QCOMPARE(roteiro->caixas.size(), size_t(1));
    QCOMPARE(roteiro->caixas[0].tipo, QString("escolher_pasta"));
    QCOMPARE(roteiro->caixas[0].titulo, QString::fromUtf8("Escolha onde guardar a cópia editável"));
    QVERIFY(!launcher.janela_principal());
    QVERIFY(!launcher.projeto());
    QVERIFY(!fs::exists(DEMO_ROOT()));
    QVERIFY(ProjectRegistry().listar().empty());
  }

  void copia_entra_editavel_e_destino_ocupado_e_recusado() {
    const fs::path destino = nova_pasta("copias");
    ProjectManagerApp launcher;
    launcher.show();
    roteiro->caminhos.push_back(QString::fromStdString(destino.string()));
    clicar(launcher, "Criar cópia editável");
    CorvelaLabApp* janela = launcher.janela_principal();
    QVERIFY(janela);
    const fs::path copia = fs::weakly_canonical(destino / "Demonstração_editável");
    QCOMPARE(launcher.projeto()->root(), copia);
    // Being a demonstration and being read-only are separate properties: the copy keeps the first
    // and loses the second.
    QVERIFY(launcher.projeto()->is_demo());
    QVERIFY(!launcher.projeto()->demo_read_only());
    QVERIFY(!janela->findChild<QLabel*>("rotulo_demo"));
    QVERIFY(registrado(copia));
    QCOMPARE(roteiro->quantas("erro"), 0);
    voltar(launcher, *roteiro);

    // The same parent folder is chosen again, and it now holds the copy from the first half, so
    // the second attempt must be refused.
    roteiro->caminhos.push_back(QString::fromStdString(destino.string()));
    clicar(launcher, "Criar cópia editável");
    QCOMPARE(roteiro->ultima().tipo, QString("erro"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Cópia não criada"));
    QCOMPARE(roteiro->ultima().texto,
             QString::fromUtf8("Já existe conteúdo na pasta escolhida para a cópia editável."));
    QVERIFY(!launcher.janela_principal());
    QVERIFY(launcher.isVisible());
  }

  void reiniciar_com_nao_e_com_sim() {
    // Closed at once, so that no connection from the test stays open while the launcher rebuilds
    // the folder.
    criar_ou_reiniciar_demonstracao()->close();
    const std::string original = id_da_demonstracao();
    ProjectManagerApp launcher;
    launcher.show();
    const QString pergunta = QString::fromUtf8(
        "A demonstração original será recriada com dados sintéticos. Projetos de pesquisa não serão alterados. "
        "Continuar?");

    // After "no", the question is the only box and the id is unchanged, so nothing was rebuilt.
    roteiro->respostas_sim_nao.push_back(false);
    clicar(launcher, "Reiniciar demonstração original");
    QCOMPARE(roteiro->caixas.size(), size_t(1));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Reiniciar demonstração"));
    QCOMPARE(roteiro->ultima().texto, pergunta);
    QCOMPARE(id_da_demonstracao(), original);

    roteiro->respostas_sim_nao.push_back(true);
    clicar(launcher, "Reiniciar demonstração original");
    QCOMPARE(roteiro->ultima().tipo, QString("info"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Demonstração reiniciada"));
    QCOMPARE(roteiro->ultima().texto, QString::fromUtf8("A demonstração sintética original foi restaurada e permanece "
                                                        "protegida contra edição."));
    // Rebuilt, and its store closed at once: the write-ahead log is gone with the last connection.
    QVERIFY(id_da_demonstracao() != original);
    QVERIFY(fs::exists(DEMO_ROOT() / "project.sqlite"));
    QVERIFY(!fs::exists(DEMO_ROOT() / "project.sqlite-wal"));
    // Resetting only rebuilds the demonstration; it does not open it, and the launcher stays on
    // screen.
    QVERIFY(!launcher.projeto());
    QVERIFY(!launcher.janela_principal());
    QVERIFY(launcher.isVisible());
  }

  void reiniciar_sobre_projeto_de_pesquisa_mostra_o_erro() {
    auto pesquisa = ProjectStore::create(DEMO_ROOT().parent_path(), "demo");
    const std::string id = pesquisa->info().project_id;
    pesquisa->close();
    ProjectManagerApp launcher;
    // The question is answered with "yes", so the refusal comes from what the folder holds and not
    // from the user.
    roteiro->respostas_sim_nao.push_back(true);
    clicar(launcher, "Reiniciar demonstração original");
    QCOMPARE(roteiro->ultima().tipo, QString("erro"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Demonstração não reiniciada"));
    QCOMPARE(roteiro->ultima().texto,
             QString::fromUtf8("A localização escolhida já contém um projeto que não é a demonstração."));
    // Reopened from disk: the same id and no demonstration mark show that the research project was
    // not replaced.
    auto intacto = ProjectStore::open(DEMO_ROOT());
    QVERIFY(!intacto->is_demo());
    QCOMPARE(intacto->info().project_id, id);
  }
};

CORVELA_UI_TEST_MAIN(TesteDemonstracao)
#include "test_demonstracao.moc"
