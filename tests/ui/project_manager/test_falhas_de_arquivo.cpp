// The launcher meets file-system failures (a folder it cannot write, a path it
// cannot resolve, a projects list it cannot change or read): each becomes the
// action's error box, the launcher stays as it was, nothing aborts.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ambiente_ui.h"
#include "common/arquivos.h"
#include "dialogos_roteiro.h"
#include "navegacao.h"
#include "project_manager/formulario_criacao.h"
#include "project_manager/project_manager_app.h"
#include "projetos_teste.h"
#include "services/project_store/project_registry.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// The variable is read on every call. preparar_ambiente() sets it to a projects.json under the
// temporary HOME, so the cases never touch a real user's list.
fs::path arquivo_da_lista() { return qgetenv("CORVELALAB_PROJECTS_FILE").toStdString(); }

// Two links that point at each other: every look-up through them fails with ELOOP.
fs::path caminho_em_ciclo() {
  const fs::path pasta = nova_pasta("ciclo");
  // A symbolic link may point at a name that does not exist yet, so a can be made before b.
  fs::create_symlink(pasta / "b", pasta / "a");
  fs::create_symlink(pasta / "a", pasta / "b");
  return pasta / "a";
}

// An error box of that title whose text is ours, not a library's.
void conferir_erro(const Caixa& caixa, const char* titulo) {
  // A failed QCOMPARE returns only from this helper; the calling test goes on to its own checks.
  QCOMPARE(caixa.tipo, QString("erro"));
  QCOMPARE(caixa.titulo, QString::fromUtf8(titulo));
  // The two refused fragments are those of a raw exception text: "filesystem error" from
  // std::filesystem and "Too many levels of symbolic links" for ELOOP.
  QVERIFY2(!caixa.texto.isEmpty() && !caixa.texto.contains("filesystem") && !caixa.texto.contains("Too many"),
           qPrintable(caixa.texto));
}

}  // namespace

// Qt Test calls init() before each case, so each starts with empty answer queues, no recorded
// boxes and no projects list.
class TesteFalhasDeArquivo : public QObject {
  Q_OBJECT
  std::shared_ptr<DialogosRoteiro> roteiro;

 private slots:
  void init() {
    roteiro = DialogosRoteiro::instalar();
    // remove_all takes away a file or a directory alike; the unwritable-list case leaves a
    // directory at this path.
    fs::remove_all(arquivo_da_lista());
  }

  void criar_numa_pasta_sem_escrita_mantem_o_formulario() {
    ProjectManagerApp launcher;
    QPointer<FormularioCriacao> formulario = launcher._abrir_criacao();
    // On Linux /sys refuses new folders even to root, so the failure does not depend on the user
    // running the tests.
    formulario->local->setText("/sys/pesquisa");
    formulario->nome->setText("Estudo");
    botao_com_texto(formulario, "Criar projeto")->click();
    conferir_erro(roteiro->ultima(), "Projeto não criado");
    // The QPointer turns null if the form is deleted, so this tells a form kept open from one
    // destroyed by the failed creation.
    QVERIFY(formulario && formulario->isVisible());
    QCOMPARE(formulario->nome->text(), QString("Estudo"));
    QVERIFY(!launcher.janela_principal());
    formulario->close();
  }

  void abrir_e_localizar_por_caminho_sem_saida() {
    ProjectManagerApp launcher;
    roteiro->caminhos.push_back(q(caminho_em_ciclo()));
    botao_com_texto(&launcher, "Abrir projeto existente")->click();
    // The folder chooser is recorded as a box too, so an error in last place means the launcher
    // answered after receiving the path.
    conferir_erro(roteiro->ultima(), "Projeto não aberto");
    QVERIFY(!launcher.janela_principal());

    auto projeto = criar_projeto("Sumido");
    ProjectRegistry().registrar(projeto->info());
    projeto->close();
    // The folder goes only after registration, and the refresh then turns the card into a missing
    // one, which has the "Localizar projeto" button.
    fs::remove_all(projeto->root());
    launcher._atualizar_lista();
    // Taken after the refresh, so the comparison at the end covers only what the failed locating
    // might write.
    const std::string antes = ler_arquivo(arquivo_da_lista());
    roteiro->caminhos.push_back(q(caminho_em_ciclo()));
    botao_com_texto(launcher.cartoes()[0], "Localizar projeto")->click();
    conferir_erro(roteiro->ultima(), "Projeto não localizado");
    QVERIFY(!launcher.janela_principal());
    QCOMPARE(ler_arquivo(arquivo_da_lista()), antes);
  }

  // The list is read once for the cards; then it can no longer be written.
  void botoes_do_cartao_com_a_lista_impossivel_de_gravar() {
    const std::pair<const char*, const char*> casos[] = {{"Fixar", "Projeto não fixado"},
                                                         {"Desafixar", "Projeto não desafixado"},
                                                         {"Remover da lista", "Projeto não removido da lista"}};
    for (const auto& [botao, titulo] : casos) {
      fs::remove_all(arquivo_da_lista());
      auto projeto = criar_projeto(std::string("Cartao ") + botao);
      // Only a pinned card has the "Desafixar" button, so the project is registered as pinned in
      // that round alone.
      ProjectRegistry().registrar(projeto->info(), std::string(botao) == "Desafixar");
      projeto->close();
      ProjectManagerApp launcher;
      QCOMPARE(launcher.cartoes().size(), size_t(1));
      // A directory under the list's own name cannot be opened for writing or replaced by a file,
      // which holds for root too, unlike permission bits. It must come after the launcher has read
      // the list, or there would be no card to click.
      fs::remove(arquivo_da_lista());
      fs::create_directory(arquivo_da_lista());

      botao_com_texto(launcher.cartoes()[0], botao)->click();
      conferir_erro(roteiro->ultima(), titulo);
      QVERIFY2(roteiro->ultima().texto.contains(QString::fromUtf8("lista de projetos")),
               qPrintable(roteiro->ultima().texto));
      // The card must survive even a failed "Remover da lista", since the stored list did not
      // change.
      QCOMPARE(launcher.cartoes().size(), size_t(1));
      QVERIFY(fs::is_directory(arquivo_da_lista()));
    }
  }

  // A list with one syntax error may still hold the user's pinned projects.
  void lista_ilegivel_fica_guardada_a_parte_e_e_avisada() {
    // The comma after the only entry is the syntax error; the entry itself is readable to a
    // person.
    const std::string ilegivel =
        "{\n  \"version\": 1,\n  \"projects\": [\n    {\"path\": \"/p/fixado\", \"pinned\": true},\n  ]\n}\n";
    escrever_arquivo(arquivo_da_lista(), ilegivel);
    ProjectManagerApp launcher;
    QVERIFY(launcher.cartoes().empty());

    QPointer<FormularioCriacao> formulario = launcher._abrir_criacao();
    formulario->local->setText(q(nova_pasta("locais")));
    formulario->nome->setText("Depois do erro");
    // Index 2 is "Começar vazio"; it is queued before creation because the question is answered as
    // soon as it is asked.
    roteiro->respostas_escolher.push_back(2);
    QVERIFY(launcher._criar_projeto(formulario));
    QTRY_COMPARE(roteiro->quantas("aviso"), 1);
    const Caixa aviso = roteiro->ultima("aviso");
    QVERIFY2(aviso.texto.contains(QString::fromUtf8("guardada à parte")), qPrintable(aviso.texto));

    // The kept copy sits beside the list, under the list's file name followed by ".ilegivel-" and
    // a suffix, so a search by prefix finds it.
    std::vector<fs::path> a_parte;
    for (const auto& e : fs::directory_iterator(arquivo_da_lista().parent_path()))
      if (e.path().filename().string().starts_with(arquivo_da_lista().filename().string() + ".ilegivel-"))
        a_parte.push_back(e.path());
    QCOMPARE(a_parte.size(), size_t(1));
    // The copy must match byte for byte, so that the pinned entry can still be recovered by hand.
    QCOMPARE(ler_arquivo(a_parte[0]), ilegivel);
    QVERIFY(aviso.texto.contains(q(a_parte[0])));
    QTRY_COMPARE(roteiro->quantas("escolher"), 1);
    voltar(launcher, *roteiro);
    // One card: the new list holds the project just created and nothing from the unreadable one.
    QCOMPARE(launcher.cartoes().size(), size_t(1));
    // init() clears only the list itself, so the copy is removed here.
    fs::remove(a_parte[0]);
  }
};

CORVELA_UI_TEST_MAIN(TesteFalhasDeArquivo)
#include "test_falhas_de_arquivo.moc"
