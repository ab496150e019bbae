// The launcher: card list, creation form, entering and returning, pinning,
// missing folders, locating, and the closing rules.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "ambiente_ui.h"
#include "dialogos_roteiro.h"
#include "fuso_fixo.h"
#include "main_window/corvela_lab_app.h"
#include "modules/modulo_base.h"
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

// Labels are looked up by object name, so a card must keep children named "titulo" and "detalhes"
// for these tests to read it.
QString titulo(QFrame* cartao) { return cartao->findChild<QLabel*>("titulo")->text(); }
QString detalhes(QFrame* cartao) { return cartao->findChild<QLabel*>("detalhes")->text(); }
// The tests compare this list exactly, so a button added, removed or moved in a card shows up as a
// failure.
QStringList botoes(QFrame* cartao) {
  QStringList textos;
  for (auto* b : cartao->findChildren<QPushButton*>()) textos << texto_visivel(b);
  return textos;
}

// Registers a project in the registry as the launcher would, and closes it.
fs::path registrar_projeto(const std::string& nome, int registros = 0) {
  auto projeto = registros ? projeto_com_registros(nome, registros) : criar_projeto(nome);
  // Information and summary are read while the project is still open; std::nullopt gives no pinned
  // state, unlike the explicit true or false other callers can pass.
  ProjectRegistry().registrar(projeto->info(), std::nullopt, projeto->resumo());
  const fs::path pasta = projeto->root();
  projeto->close();
  return pasta;
}

}  // namespace

// Most cases prepare the registry, build a launcher, queue dialog answers and then click the real
// buttons. The order matters: the launcher reads the list when it is built, and an unanswered
// dialog counts as cancelled.
class TesteProjectManager : public QObject {
  Q_OBJECT
  std::shared_ptr<DialogosRoteiro> roteiro;

 private slots:
  void init() {
    roteiro = DialogosRoteiro::instalar();
    // Card positions such as cartoes()[0] are only meaningful because each case starts from an
    // absent list.
    fs::remove(qgetenv("CORVELALAB_PROJECTS_FILE").toStdString());
  }

  void lista_vazia_mostra_o_convite() {
    ProjectManagerApp launcher;
    QCOMPARE(launcher.windowTitle(), QString::fromUtf8("Corvela Lab — selecione um projeto"));
    QVERIFY(launcher.cartoes().empty());
    auto* vazio = launcher.findChild<QLabel*>("lista_vazia");
    QVERIFY(vazio);
    QCOMPARE(vazio->text(), QString::fromUtf8("Nenhum projeto recente. Crie ou abra um projeto para começar."));
  }

  void criar_pelo_formulario_entra_e_pergunta_o_proximo_passo() {
    ProjectManagerApp launcher;
    launcher.show();
    QPointer<FormularioCriacao> formulario = launcher._abrir_criacao();
    const QString local = QString::fromStdString(nova_pasta("locais").string());
    // The surrounding spaces must be trimmed: the created project's parent folder is compared
    // below with the path without them.
    formulario->local->setText("  " + local + "  ");
    formulario->pesquisador->setText("Equipe");
    // First attempt, with no name: it must be refused, leaving the form open with what was already
    // typed.
    botao_com_texto(formulario, "Criar projeto")->click();
    QCOMPARE(roteiro->ultima().tipo, QString("erro"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Projeto não criado"));
    QCOMPARE(roteiro->ultima().texto, QString::fromUtf8("Informe um nome para o projeto."));
    QVERIFY(formulario && formulario->isVisible());
    QCOMPARE(formulario->pesquisador->text(), QString("Equipe"));
    QVERIFY(!launcher.janela_principal());

    // The same form is used again, which shows that a refusal leaves it usable. The window title
    // below expects the name without the outer spaces.
    formulario->nome->setText("  Estudo de comentários ");
    roteiro->respostas_escolher.push_back(2);
    botao_com_texto(formulario, "Criar projeto")->click();
    // The form goes away through the event loop, so the check polls instead of looking once.
    QTRY_VERIFY(!formulario);
    QVERIFY(!launcher.isVisible());
    CorvelaLabApp* janela = launcher.janela_principal();
    QVERIFY(janela);
    QCOMPARE(janela->windowTitle(), QString::fromUtf8("Corvela Lab — Estudo de comentários"));
    QCOMPARE(launcher.projeto()->root().parent_path(), fs::path(local.toStdString()));
    QCOMPARE(launcher.projeto()->info().researcher, std::string("Equipe"));

    // The question may come only after the window is up and events run, hence the polling; the
    // box's title, text and buttons are compared once it is there.
    QTRY_COMPARE(roteiro->quantas("escolher"), 1);
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Próximo passo"));
    QCOMPARE(roteiro->ultima().texto, QString::fromUtf8("Projeto criado. Como deseja começar?"));
    QCOMPARE(roteiro->ultimos_botoes, QStringList({QString::fromUtf8("Coletar do YouTube"), "Importar arquivo",
                                                   QString::fromUtf8("Começar vazio")}));
    // An empty screen name stands for the overview, where button 2 leaves the user.
    QCOMPARE(janela->tela_atual(), QString());

    voltar(launcher, *roteiro);
    QVERIFY(launcher.isVisible());
    // Returning releases the project as well as showing the launcher again; the new card proves
    // that the creation was registered.
    QVERIFY(!launcher.projeto());
    QCOMPARE(launcher.cartoes().size(), size_t(1));
    QCOMPARE(titulo(launcher.cartoes()[0]), QString::fromUtf8("Estudo de comentários"));
  }

  // Each named button of the next step leads to its own screen; "Começar vazio" stays on the overview.
  void proximo_passo_abre_a_tela_do_botao_escolhido_data() {
    // The first column is the index given to the scripted choice, the second the screen name
    // expected afterwards. Qt Test runs the case once per row, with init() before each.
    QTest::addColumn<int>("botao");
    QTest::addColumn<QString>("tela");
    QTest::newRow("Coletar do YouTube") << 0 << "Coleta";
    QTest::newRow("Importar arquivo") << 1 << "Tratamento";
    QTest::newRow("Começar vazio") << 2 << "";
  }
  void proximo_passo_abre_a_tela_do_botao_escolhido() {
    QFETCH(int, botao);
    QFETCH(QString, tela);
    ProjectManagerApp launcher;
    QPointer<FormularioCriacao> formulario = launcher._abrir_criacao();
    formulario->local->setText(QString::fromStdString(nova_pasta("locais").string()));
    formulario->nome->setText("Coletar");
    roteiro->respostas_escolher.push_back(botao);
    QVERIFY(launcher._criar_projeto(formulario));
    // For "Começar vazio" the expected screen is already the current one, so this wait is what
    // proves that the question was asked at all.
    QTRY_COMPARE(roteiro->quantas("escolher"), 1);
    QTRY_COMPARE(launcher.janela_principal()->tela_atual(), tela);
    voltar(launcher, *roteiro);
  }

  void retorno_atualiza_o_cartao_com_o_resumo() {
    // The project is registered with no records, so the 12 on the card can only come from the
    // summary taken on return.
    const fs::path pasta = registrar_projeto("Resumo", 0);
    ProjectManagerApp launcher;
    botao_com_texto(launcher.cartoes()[0], "Abrir")->click();
    QVERIFY(launcher.janela_principal());
    // Kept in a variable because launcher.projeto() is null after the return, and the test still
    // asks this project whether it was closed.
    auto projeto = launcher.projeto();
    OpcoesImportacao opcoes;
    opcoes.stage = "coleta";
    // The 12 rows, the name "comentarios" and the stage "coleta" are the three parts expected in
    // the card's dataset line.
    projeto->importar_dataframe(corpus_de_teste(12), "comentarios", opcoes);
    voltar(launcher, *roteiro);
    QVERIFY(!projeto->is_open());
    const QString texto = detalhes(launcher.cartoes()[0]);
    QVERIFY2(texto.contains(QString::fromUtf8("Dataset: comentarios · 12 registros · Etapa: coleta")),
             qPrintable(texto));
    // The folder's path closes the details, after the dataset line.
    QVERIFY(texto.endsWith(QString::fromStdString(pasta.string())));
  }

  // The registry keeps UTC ISO times; the card shows them in the local zone, and a value that is not a time
  // as it is stored.
  void ultimo_acesso_na_hora_local() {
    // Set before any launcher is built, because the card's text is composed then; the destructor
    // puts the former zone back even when a check returns early.
    FusoFixo fuso("America/Sao_Paulo");
    registrar_projeto("Acesso");
    const QString arquivo = qEnvironmentVariable("CORVELALAB_PROJECTS_FILE");
    QFile registro(arquivo);
    QVERIFY(registro.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(registro.readAll());
    registro.close();
    // Matches the key with its whole quoted value, so that only the time is exchanged and the rest
    // of the stored entry stays valid.
    const QRegularExpression acesso(QStringLiteral("\"last_access\": \"[^\"]*\""));
    // Without a match, replace() would change nothing and the loop would test the original time
    // instead.
    QVERIFY(conteudo.contains(acesso));
    // In São Paulo, three hours behind UTC, 10:28 at +00:00 shows as 07:28 on the same day, with
    // seconds dropped. "ontem" cannot be parsed and is shown unchanged.
    for (const auto& [gravado, mostrado] :
         {std::pair{"2026-12-15T10:28:12.870058+00:00", "15/12/2026 07:28"}, std::pair{"ontem", "ontem"}}) {
      QVERIFY(registro.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // replace() edits its string in place, so each round works on a copy of the original
      // content.
      registro.write(QString(conteudo)
                         .replace(acesso, QStringLiteral("\"last_access\": \"%1\"").arg(QString::fromUtf8(gravado)))
                         .toUtf8());
      // Closing flushes the file; the launcher built next reads it from disk.
      registro.close();
      ProjectManagerApp launcher;
      const QString texto = detalhes(launcher.cartoes()[0]);
      // The line break in the expected text matters: it shows that nothing follows the time on
      // that line.
      QVERIFY2(texto.startsWith(QString::fromUtf8("Último acesso: %1\n").arg(QString::fromUtf8(mostrado))),
               qPrintable(texto));
    }
  }

  void fixar_leva_o_cartao_ao_topo() {
    registrar_projeto("Antigo");
    registrar_projeto("Recente");
    ProjectManagerApp launcher;
    // Unpinned cards run from the latest access to the oldest, so the project registered last
    // comes first.
    QCOMPARE(titulo(launcher.cartoes()[0]), QString("Recente"));
    QCOMPARE(titulo(launcher.cartoes()[1]), QString("Antigo"));
    // The card list is asked for again after every click, since pinning, unpinning and removing
    // change which card stands at each position.
    botao_com_texto(launcher.cartoes()[1], "Fixar")->click();
    // Pinning outranks access time: the older project passes the newer one, and its title gains
    // the star.
    QCOMPARE(titulo(launcher.cartoes()[0]), QString::fromUtf8("★ Antigo"));
    QCOMPARE(botoes(launcher.cartoes()[0]), QStringList({"Abrir", "Desafixar", "Remover da lista"}));
    QCOMPARE(titulo(launcher.cartoes()[1]), QString("Recente"));

    botao_com_texto(launcher.cartoes()[0], "Desafixar")->click();
    // Without the pin the order by access returns, so the "Remover da lista" click that follows
    // hits "Recente" and leaves "Antigo".
    QCOMPARE(titulo(launcher.cartoes()[0]), QString("Recente"));
    botao_com_texto(launcher.cartoes()[0], "Remover da lista")->click();
    QCOMPARE(launcher.cartoes().size(), size_t(1));
    QCOMPARE(titulo(launcher.cartoes()[0]), QString("Antigo"));
  }

  void pasta_apagada_e_localizada_de_novo() {
    const fs::path pasta = registrar_projeto("Movido");
    ProjectRegistry().fixar(pasta, true);
    const fs::path nova = nova_pasta("mudanca") / "movido";
    // The rename leaves the registry pointing at the old path, which is how a folder moved outside
    // the program looks to the launcher.
    fs::rename(pasta, nova);

    ProjectManagerApp launcher;
    QFrame* cartao = launcher.cartoes()[0];
    QCOMPARE(
        detalhes(cartao),
        QString::fromUtf8("Projeto não encontrado no local original.\n%1").arg(QString::fromStdString(pasta.string())));
    // A missing project can be neither opened nor pinned, only located or taken off the list.
    QCOMPARE(botoes(cartao), QStringList({"Localizar projeto", "Remover da lista"}));

    // First try with an empty folder, which is no project: an error appears, no window opens and
    // the entry stays in the list.
    roteiro->caminhos.push_back(QString::fromStdString(nova_pasta("nada").string()));
    botao_com_texto(cartao, "Localizar projeto")->click();
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Projeto não localizado"));
    QVERIFY(!launcher.janela_principal());
    QCOMPARE(ProjectRegistry().listar().size(), size_t(1));

    roteiro->caminhos.push_back(QString::fromStdString(nova.string()));
    botao_com_texto(launcher.cartoes()[0], "Localizar projeto")->click();
    // The last box is the folder chooser itself, so no error followed the second try.
    QCOMPARE(roteiro->caixas[roteiro->caixas.size() - 1].titulo, QString::fromUtf8("Localizar pasta do projeto"));
    QVERIFY(launcher.janela_principal());
    voltar(launcher, *roteiro);

    const auto entradas = ProjectRegistry().listar();
    // Still one entry: locating replaced the old path instead of adding a second project.
    QCOMPARE(entradas.size(), size_t(1));
    QCOMPARE(fs::path(entradas[0].get("path").as_text()), nova);
    // The pin set before the move is not carried over to the located entry, so the title below has
    // no star.
    QVERIFY(!entradas[0].get("pinned").truthy());
    QCOMPARE(titulo(launcher.cartoes()[0]), QString("Movido"));
  }

  void abrir_pasta_que_nao_e_projeto_mostra_o_erro() {
    ProjectManagerApp launcher;
    roteiro->caminhos.push_back(QString::fromStdString(nova_pasta("vazia").string()));
    botao_com_texto(&launcher, "Abrir projeto existente")->click();
    // The first box is the chooser and the last the error, which fixes the order: ask for the
    // folder, then refuse it.
    QCOMPARE(roteiro->caixas[0].titulo, QString::fromUtf8("Selecione a pasta do projeto"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Projeto não aberto"));
    QVERIFY(!launcher.janela_principal());
    QVERIFY(launcher.cartoes().empty());
  }

  void fechar_durante_uma_operacao_e_recusado() {
    const fs::path pasta = registrar_projeto("Ocupado");
    // Made with new because the launcher deletes itself once closed; the QPointer is how the test
    // sees that happen.
    auto* launcher = new ProjectManagerApp;
    QPointer<ProjectManagerApp> vivo(launcher);
    launcher->_abrir_caminho(pasta);
    QPointer<CorvelaLabApp> janela = launcher->janela_principal();
    // The rehearsal module keeps an operation running, and both ways of closing must be refused
    // while it lasts.
    ModuloBase* ensaio = ocupar_com_ensaio(*janela);

    janela->close();
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Operação em andamento"));
    QCOMPARE(roteiro->ultima().texto,
             QString::fromUtf8("Aguarde a operação atual terminar ou cancele-a antes de trocar de projeto."));
    // The launcher refuses too, with its own wording: here the application would close, not just
    // the project.
    launcher->close();
    QCOMPARE(roteiro->ultima().texto,
             QString::fromUtf8("Aguarde a operação atual terminar ou cancele-a antes de fechar o aplicativo."));
    // Lets pending events run, deferred deletions among them. Without this wait a window already
    // marked for deletion would still look alive in the next check.
    QTest::qWait(20);
    QVERIFY(janela && vivo);
    QVERIFY(launcher->projeto()->is_open());

    // The close box returns to the launcher without a question once the work is over.
    QTRY_VERIFY(!ensaio->operacao_ativa());
    janela->close();
    QTRY_VERIFY(!janela);
    QVERIFY(launcher->isVisible());
    QVERIFY(!launcher->projeto());
    // Counts over the whole case, so neither the refusals nor the final return asked a yes/no
    // question.
    QCOMPARE(roteiro->quantas("sim_nao"), 0);

    // With no project open, closing the launcher ends it without any answer being queued.
    launcher->close();
    QTRY_VERIFY(!vivo);
  }

  void sair_fecha_o_projeto_e_o_programa() {
    const fs::path pasta = registrar_projeto("Saída");
    auto* launcher = new ProjectManagerApp;
    QPointer<ProjectManagerApp> vivo(launcher);
    launcher->_abrir_caminho(pasta);
    auto projeto = launcher->projeto();
    QPointer<CorvelaLabApp> janela = launcher->janela_principal();
    // No answer is queued, so the confirmation counts as cancelled: window and project must stay.
    janela->sair();
    QCOMPARE(roteiro->ultima().titulo, QString("Sair"));
    QVERIFY(janela && projeto->is_open());
    // One queued true confirms the second attempt only.
    roteiro->respostas_ok_cancelar.push_back(true);
    janela->sair();
    // The project must be closed by the time sair() returns, so this is checked at once, while the
    // launcher's deletion may wait for the event loop.
    QVERIFY(!projeto->is_open());
    QTRY_VERIFY(!vivo);
    QVERIFY(!janela);
  }
};

CORVELA_UI_TEST_MAIN(TesteProjectManager)
#include "test_project_manager.moc"
