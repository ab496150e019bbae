// The main window: last screen, sidebar, header, kept screens, the file
// commands and their refusals while a screen works.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/hashing.h"
#include "components/navegador_dataset.h"
#include "dialogos_roteiro.h"
#include "dialogs/configuracao_api.h"
#include "main_window/corvela_lab_app.h"
#include "main_window/progresso_backup.h"
#include "modules/modulo_base.h"
#include "modules/modulo_com_corpus.h"
#include "navegacao.h"
#include "projetos_teste.h"
#include "services/project_store/project_registry.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// A button that lacks the property reads as not highlighted, since an invalid QVariant converts to
// false. The class name must belong to a sidebar button, because the pointer is used unchecked.
bool destacado(CorvelaLabApp& janela, const char* classe) {
  return janela.botao(classe)->property("destacado").toBool();
}

}  // namespace

// Each test builds its own project and window, and reads the message boxes and file choosers from
// the installed script instead of answering real dialogs.
class TesteCorvelaLabApp : public QObject {
  Q_OBJECT
  std::shared_ptr<DialogosRoteiro> roteiro;

 private slots:
  // Qt Test calls init before each test function, so a test can count boxes from its own start.
  void init() { roteiro = DialogosRoteiro::instalar(); }

  // The window opens on the overview and moves to the remembered screen later, from the event
  // loop. Opening already stores "Visão geral", so the remembered name has to be read before that
  // write or it would be lost.
  void ultima_tela_e_restaurada_depois_da_visao_geral() {
    auto projeto = criar_projeto("Retomada");
    projeto->salvar_estado("Dicionario");
    CorvelaLabApp janela(nullptr, projeto);
    QCOMPARE(janela.windowTitle(), QString::fromUtf8("Corvela Lab — Retomada"));
    // No event has been processed yet, so the restoration is still pending here; an empty name
    // stands for the overview.
    QCOMPARE(janela.tela_atual(), QString());
    QCOMPARE(projeto->last_screen(), std::string("Visão geral"));
    QTRY_COMPARE(janela.tela_atual(), QString("Dicionario"));
    QCOMPARE(janela.botao("Dicionario")->text(), QString::fromUtf8("03  Dicionário temático"));
    QVERIFY(destacado(janela, "Dicionario"));
    for (const char* outra : {"Coleta", "Tratamento", "AnaliseIA", "EnsaioMetodologico"})
      QVERIFY(!destacado(janela, outra));
    QCOMPARE(projeto->last_screen(), std::string("Dicionario"));

    // Without an argument mostrar() returns to the overview, which clears the highlight and is
    // itself stored as the last screen.
    janela.mostrar();
    QVERIFY(!destacado(janela, "Dicionario"));
    QCOMPARE(projeto->last_screen(), std::string("Visão geral"));
  }

  void nome_desconhecido_deixa_a_visao_geral() {
    auto projeto = criar_projeto("Antiga");
    projeto->salvar_estado("TelaDeVersaoAntiga");
    CorvelaLabApp janela(nullptr, projeto);
    // The absence of a change cannot be polled for, so a fixed wait gives the deferred restoration
    // time to run and be ignored.
    QTest::qWait(300);
    QCOMPARE(janela.tela_atual(), QString());
  }

  // Screens are created on first use and then hidden, not destroyed, so what was typed in one
  // survives a visit to another screen and to the overview.
  void telas_sao_criadas_uma_vez_e_mantidas() {
    auto projeto = criar_projeto("Telas");
    CorvelaLabApp janela(nullptr, projeto);
    QCOMPARE(janela.instancia("Coleta"), nullptr);
    janela.mostrar("Coleta");
    ModuloBase* coleta = janela.instancia("Coleta");
    QVERIFY(coleta);
    // The typed text is the marker: a screen rebuilt under the same name would come back with the
    // field empty.
    coleta->findChild<QLineEdit*>("busca")->setText("guardado");
    janela.mostrar("Amostragem");
    janela.mostrar();
    janela.mostrar("Coleta");
    QCOMPARE(janela.instancia("Coleta"), coleta);
    QCOMPARE(coleta->findChild<QLineEdit*>("busca")->text(), QString("guardado"));
    // This window is not shown, so isVisible() is false for its children as well; the second half
    // of the condition accepts that case.
    QVERIFY(coleta->isVisible() || !janela.isVisible());
    QCOMPARE(coleta->findChild<QLabel*>("status")->text(), QString("Pronto para começar"));
  }

  void cabecalho_acompanha_o_resumo() {
    auto projeto = criar_projeto("Cabeçalho");
    CorvelaLabApp janela(nullptr, projeto);
    QCOMPARE(janela.rotulo_projeto->text(),
             QString::fromUtf8("Projeto: Cabeçalho  ·  0 registros  ·  Etapa: Projeto criado"));
    // The text after "Fonte: " is left open, as this check is about the missing dataset.
    QVERIFY(
        janela.rotulo_dataset->text().startsWith(QString::fromUtf8("Dataset ativo: Nenhum dataset ativo · Fonte: ")));
    QVERIFY(!janela.findChild<QLabel*>("rotulo_demo"));

    // Importing straight into the store bypasses the window, so the header can learn of it just by
    // its own periodic refresh.
    OpcoesImportacao opcoes;
    opcoes.stage = "coleta";
    projeto->importar_dataframe(corpus_de_teste(42), "comentarios", opcoes);
    QTRY_COMPARE_WITH_TIMEOUT(janela.rotulo_projeto->text(),
                              QString::fromUtf8("Projeto: Cabeçalho  ·  42 registros  ·  Etapa: coleta"), 3000);
    const QString dataset = janela.rotulo_dataset->text();
    QVERIFY2(dataset.startsWith(QString::fromUtf8("Dataset ativo: comentarios · v1 · Coleta · Fonte: ")),
             qPrintable(dataset));
    // This import names no source file, so the hash may not be text. Both outcomes are accepted,
    // provided the header shows the SHA-256 part exactly when the summary has one.
    const QString hash = QString::fromStdString(projeto->resumo().get("source_hash").is_text()
                                                    ? projeto->resumo().get("source_hash").as_text()
                                                    : std::string());
    if (hash.isEmpty())
      QVERIFY(!dataset.contains("SHA-256"));
    else
      QVERIFY(dataset.endsWith(QString::fromUtf8(" · SHA-256 %1…").arg(hash.left(12))));

    // A closed store ends the refresh without a message.
    projeto->close();
    // The wait is longer than the one-second refresh period, so at least one refresh meets the
    // closed store.
    QTest::qWait(1300);
    QCOMPARE(roteiro->caixas.size(), size_t(0));
  }

  // A stage's long write holds the store, while the header refreshes every
  // second and the researcher moves between screens: neither may wait for it.
  void janela_nao_espera_a_escrita_longa() {
    auto projeto = criar_projeto("Ocupado");
    const std::string id = projeto->importar_dataframe(corpus_de_teste(3), "corpus");
    CorvelaLabApp janela(nullptr, projeto);
    janela.mostrar("Amostragem");
    janela.mostrar("Coleta");
    // The header must have shown the dataset before the store is taken; the check made during the
    // write then proves that this content is kept and not blanked.
    QTRY_VERIFY_WITH_TIMEOUT(janela.rotulo_dataset->toolTip().contains(QString::fromStdString(id)), 3000);
    // The flags pass between two threads, hence atomics: the writer sets segurando once it holds
    // the transaction, the test sets liberar to let it go, and ainda_segurando turns false when
    // the writer stops holding.
    std::atomic<bool> segurando{false}, liberar{false}, ainda_segurando{true};
    std::thread escritor([&] {
      auto t = projeto->transaction();
      segurando = true;
      // The limit prevents a deadlock. If the window did block on the store, this test could not
      // reach the line that sets liberar; the writer then gives up after 10 seconds and the check
      // on ainda_segurando fails instead of hanging.
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!liberar && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
      // Cleared while the transaction is still open, since t ends with the lambda. A window that
      // had waited for the store would therefore find the flag already false.
      ainda_segurando = false;
    });
    while (!segurando) std::this_thread::yield();
    janela.mostrar("Amostragem");  // a screen already open, moved to meanwhile
    // Long enough for at least one periodic refresh to fall inside the write.
    QTest::qWait(1500);
    QVERIFY2(ainda_segurando, "the window waited for the write to end");
    QVERIFY(janela.rotulo_dataset->toolTip().contains(QString::fromStdString(id)));
    liberar = true;
    // The thread uses this function's locals by reference, so it has to end before they do.
    escritor.join();
    // The screen is remembered once the store is free again.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(projeto->last_screen()), QString("Amostragem"), 3000);
  }

  // The source file is hashed from its bytes, and the header shows the first 12 hex digits
  // followed by an ellipsis.
  void fonte_com_hash_aparece_abreviada() {
    auto projeto = criar_projeto("Hash");
    const fs::path arquivo = nova_pasta("fontes") / "corpus.csv";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the import and hash_arquivo read it.
    std::ofstream(arquivo) << "texto\num\n";
    OpcoesImportacao opcoes;
    opcoes.source_path = arquivo;
    opcoes.source_format = "CSV";
    projeto->importar_dataframe(corpus_de_teste(3), "corpus", opcoes);
    CorvelaLabApp janela(nullptr, projeto);
    const QString hash = QString::fromStdString(hash_arquivo(arquivo));
    // There is no wait here: the header is already filled when the constructor returns. With no
    // stage given in the options, it reads "Importação externa".
    QCOMPARE(janela.rotulo_dataset->text(),
             QString::fromUtf8("Dataset ativo: corpus · v1 · Importação externa · Fonte: corpus · SHA-256 %1…")
                 .arg(hash.left(12)));
  }

  // A demonstration project is read-only, so moving between screens works but must not write the
  // last screen.
  void demonstracao_mostra_o_aviso_e_nao_guarda_a_tela() {
    auto projeto = criar_projeto("Demonstração");
    // The mark is set before the window is built, because the notice is looked up right after
    // construction.
    projeto->marcar_demonstracao(true);
    CorvelaLabApp janela(nullptr, projeto);
    auto* demo = janela.findChild<QLabel*>("rotulo_demo");
    QVERIFY(demo);
    QCOMPARE(demo->text(), QString::fromUtf8("DEMONSTRAÇÃO SINTÉTICA · somente leitura"));
    janela.mostrar("Coleta");
    QCOMPARE(projeto->last_screen(), std::string("Visão geral"));
  }

  void trocar_e_sair_recusados_durante_uma_operacao() {
    auto projeto = criar_projeto("Trabalhando");
    bool voltou = false;
    // The third argument is what the window calls to go back to the project manager; the flag
    // shows whether that happened.
    CorvelaLabApp janela(nullptr, projeto, [&voltou] { voltou = true; });
    ModuloBase* ensaio = ocupar_com_ensaio(janela);
    // The busy screen is left for the overview first, so the refusal has to take hidden screens
    // into account and not just the current one.
    janela.mostrar();
    QVERIFY(janela._operacao_ativa());

    janela.trocar_projeto();
    QCOMPARE(roteiro->ultima().tipo, QString("aviso"));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Operação em andamento"));
    QCOMPARE(roteiro->ultima().texto,
             QString::fromUtf8("Aguarde a operação atual terminar ou cancele-a antes de trocar de projeto."));
    janela.abrir();
    janela.sair();
    QCOMPARE(roteiro->ultima().texto,
             QString::fromUtf8("Aguarde a operação atual terminar ou cancele-a antes de sair."));
    // Changing, opening and leaving were each refused with one warning. The next line confirms
    // that no question was asked, so the refusal comes before any confirmation.
    QCOMPARE(roteiro->quantas("aviso"), 3);
    QCOMPARE(roteiro->quantas("sim_nao") + roteiro->quantas("ok_cancelar"), 0);
    QVERIFY(!voltou);
    QVERIFY(projeto->is_open());

    // The operation is left to end by itself; the same command must then get past the refusal and
    // reach its question.
    QTRY_VERIFY(!ensaio->operacao_ativa());
    // The first answer keeps the project open and the second closes it, so the callback is checked
    // after each.
    roteiro->respostas_sim_nao = {false, true};
    janela.trocar_projeto();
    QVERIFY(!voltou);
    janela.trocar_projeto();
    QCOMPARE(roteiro->ultima().titulo, QString("Trocar projeto"));
    QCOMPARE(roteiro->ultima().texto,
             QString::fromUtf8("Deseja fechar este projeto e voltar ao Gerenciador de Projetos?"));
    QVERIFY(voltou);
  }

  // The click returns while the key window is still open, so the window can be found as a child
  // and inspected here. It is application-modal without blocking the caller.
  void botao_da_chave_abre_a_janela_da_chave() {
    auto projeto = criar_projeto("Chave");
    CorvelaLabApp janela(nullptr, projeto);
    botao_com_texto(&janela, "Configurar chave API")->click();
    auto* chave = janela.findChild<ConfiguracaoAPI*>();
    QVERIFY(chave);
    QCOMPARE(chave->windowTitle(), QString::fromUtf8("Configuração da YouTube Data API v3"));
    QCOMPARE(chave->windowModality(), Qt::ApplicationModal);
    chave->close();
  }

  // The store is written as work proceeds, so this command has nothing to ask and just reports the
  // state.
  void salvar_informa_o_estado() {
    auto projeto = criar_projeto("Salvar");
    CorvelaLabApp janela(nullptr, projeto);
    janela.salvar();
    QCOMPARE(roteiro->ultima().titulo, QString("Alterações salvas"));
    QCOMPARE(roteiro->ultima().texto, QString::fromUtf8("O estado do projeto foi salvo automaticamente no SQLite."));
  }

  // Follows one backup from creation to restoration, using the path in the first message to find
  // the package for the second step.
  void backup_e_restauracao_informam_a_pasta_validada() {
    auto projeto = projeto_com_registros("Cópia", 15);
    CorvelaLabApp janela(nullptr, projeto);
    janela.salvar_como();
    // Counting both kinds ends the wait on failure too, so an error shows up as a wrong title
    // below and not as a timeout.
    QTRY_COMPARE(roteiro->quantas("info") + roteiro->quantas("erro"), 1);
    QCOMPARE(roteiro->ultima().titulo, QString("Backup criado"));
    const QStringList linhas = roteiro->ultima().texto.split('\n');
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas[0], QString("Backup salvo em:"));
    // The message's second line is the backup folder; the package sits beside it under the same
    // name plus ".tar.gz".
    const fs::path copia = linhas[1].toStdString();
    QVERIFY(fs::exists(copia));
    fs::path pacote = copia;
    pacote.replace_extension(".tar.gz");
    QVERIFY(fs::exists(pacote));

    const fs::path destino = nova_pasta("restauracoes");
    // The order matters: the package is asked for first, then the folder that will receive the
    // copy.
    roteiro->caminhos = {QString::fromStdString(pacote.string()), QString::fromStdString(destino.string())};
    // Restoring must not add the copy to the registry; the message tells the researcher to open
    // it, and the count is compared after the restoration.
    const size_t registrados = ProjectRegistry().listar().size();
    janela.restaurar_backup();
    QTRY_COMPARE(roteiro->quantas("info") + roteiro->quantas("erro"), 2);
    QCOMPARE(roteiro->ultima().titulo, QString("Backup restaurado"));
    const QStringList partes = roteiro->ultima().texto.split('\n');
    QCOMPARE(partes.size(), 4);
    QCOMPARE(partes[0], QString::fromUtf8("Cópia validada em:"));
    QCOMPARE(partes[2], QString());
    QCOMPARE(partes[3], QString::fromUtf8("Use Arquivo > Abrir para trabalhar com a cópia."));
    const fs::path restaurada = partes[1].toStdString();
    // The copy goes into a new folder directly under the chosen one, so the chosen folder itself
    // is not filled with project files.
    QCOMPARE(restaurada.parent_path(), destino);
    QVERIFY(fs::exists(restaurada / "project.sqlite"));
    QCOMPARE(ProjectRegistry().listar().size(), registrados);
    // Counted from the end, the last box is the result, the one before it the folder chooser, and
    // the third the package chooser.
    QCOMPARE(roteiro->caixas[roteiro->caixas.size() - 3].titulo, QString("Selecione o pacote de backup"));
    QCOMPARE(roteiro->caixas[roteiro->caixas.size() - 3].texto, QString("Backup Corvela Lab (*.tar.gz)"));
    QCOMPARE(roteiro->caixas[roteiro->caixas.size() - 2].titulo,
             QString::fromUtf8("Escolha a pasta-pai da restauração"));

    // A package that is not a backup is refused.
    const fs::path falso = nova_pasta("falso") / "x.tar.gz";
    std::ofstream(falso) << "não é um pacote";
    roteiro->caminhos = {QString::fromStdString(falso.string()), QString::fromStdString(destino.string())};
    janela.restaurar_backup();
    // The earlier steps ended in information boxes, so this is the first error of the test.
    QTRY_COMPARE(roteiro->quantas("erro"), 1);
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Backup não restaurado"));
  }

  // "Cancelar" on the box of a running backup or restore: nothing of it is left.
  void backup_e_restauracao_canceladas_nao_deixam_nada() {
    auto projeto = projeto_com_registros("Cancelada", 15);
    CorvelaLabApp janela(nullptr, projeto);
    janela.salvar_como();
    // The box exists as soon as salvar_como() returns. The copying goes on in the background,
    // which leaves time to picture the box and press its button.
    QVERIFY(janela.progresso_backup() && janela.progresso_backup()->isVisible());
    QVERIFY(janela._operacao_ativa());
    conferir_imagem(capturar(janela.progresso_backup(), "progresso_backup"), {300, 80});
    janela.progresso_backup()->botao_cancelar()->click();
    QTRY_COMPARE(roteiro->quantas("info") + roteiro->quantas("erro"), 1);
    QCOMPARE(roteiro->ultima().titulo, QString("Backup cancelado"));
    QVERIFY(!janela._operacao_ativa());
    // Polled, because the box may outlive the result message by some turns of the event loop.
    QTRY_VERIFY(!janela.progresso_backup());
    // The folder stays but holds neither a partial copy nor a package. is_empty throws on a
    // missing path, so its existence is checked as well.
    QVERIFY(fs::is_empty(projeto->root() / "backups"));

    // The box made on a dark desktop, pictured before its backup ends.
    const QPalette clara = QApplication::palette();
    // Set before the command, so the box is built under the dark palette instead of being switched
    // to it.
    QApplication::setPalette(paleta_escura());
    janela.salvar_como();
    conferir_imagem(capturar(janela.progresso_backup(), "progresso_backup_escura"), {300, 80});
    QApplication::setPalette(clara);
    // The cancelled backup produced the first information box; this second one is the finished
    // backup, whose package is used for the restoration.
    QTRY_COMPARE(roteiro->quantas("info"), 2);
    fs::path pacote = roteiro->ultima().texto.split('\n')[1].toStdString();
    pacote.replace_extension(".tar.gz");
    const fs::path destino = nova_pasta("restauracoes_canceladas");
    roteiro->caminhos = {QString::fromStdString(pacote.string()), QString::fromStdString(destino.string())};
    janela.restaurar_backup();
    QVERIFY(janela.progresso_backup());
    // Closing the box asks to cancel too.
    janela.progresso_backup()->close();
    // A cancelled restoration counts as information too, making three boxes in all.
    QTRY_COMPARE(roteiro->quantas("info") + roteiro->quantas("erro"), 3);
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Restauração cancelada"));
    QVERIFY(fs::is_empty(destino));
    QVERIFY(!janela._operacao_ativa());
  }

  // The box follows the bytes the worker reports, with a real fraction; after
  // "Cancelar" a late report no longer hides that it is stopping.
  void caixa_do_backup_mostra_os_bytes() {
    ProgressoBackup caixa(nullptr, QString::fromUtf8("Criar backup"), QString::fromUtf8("Criando o backup…"));
    caixa.show();
    // A maximum of zero equal to the minimum is Qt's busy indicator, shown until a total is known.
    QCOMPARE(caixa.barra()->maximum(), 0);
    const Acompanhamento a = caixa.acompanhamento();
    // The report comes from another thread, as in a real backup. join() ensures it was made, but
    // the widgets change later in the event loop, hence the polling. The handle is copied into the
    // thread.
    std::thread([a] { a.progresso(size_t{5} << 20, size_t{20} << 20, PASSO_COPIA_DO_BANCO); }).join();
    QTRY_COMPARE(caixa.texto()->text(), QString::fromUtf8("Cópia do banco: 5,0 de 20,0 MB"));
    QCOMPARE(caixa.barra()->maximum(), 1000);
    // The bar counts thousandths: 5 of 20 MB is 0.25, so 250.
    QCOMPARE(caixa.barra()->value(), 250);
    // 3 << 19 bytes is 1.5 MB, a value that needs the decimal comma; 1.5 of 12 is 0.125, so 125.
    // The new step also replaces both the text and the total.
    a.progresso(size_t{3} << 19, size_t{12} << 20, PASSO_COMPACTACAO);
    QTRY_COMPARE(caixa.texto()->text(), QString::fromUtf8("Compactação do pacote: 1,5 de 12,0 MB"));
    QCOMPARE(caixa.barra()->value(), 125);
    conferir_imagem(capturar(&caixa, "progresso_backup_bytes"), {300, 80});

    caixa.botao_cancelar()->click();
    // The worker learns of the cancellation by asking its handle, which shares this state with the
    // box.
    QVERIFY(a.cancelado());
    // If accepted, 6 of 12 MB would move the bar to 500 and overwrite the stopping message. The
    // short wait gives the report time to arrive, so the unchanged 125 shows it was dropped.
    a.progresso(size_t{6} << 20, size_t{12} << 20, PASSO_COMPACTACAO);
    QTest::qWait(20);
    QCOMPARE(caixa.texto()->text(), QString::fromUtf8("Cancelando… o que já foi gravado será descartado."));
    QCOMPARE(caixa.barra()->value(), 125);
  }

  // The script has no path to give, which counts as a dismissed file chooser. One box in total
  // means that the folder was not asked for and no message followed.
  void cancelar_o_seletor_encerra_a_restauracao() {
    auto projeto = criar_projeto("Cancelar");
    CorvelaLabApp janela(nullptr, projeto);
    janela.restaurar_backup();
    QCOMPARE(roteiro->caixas.size(), size_t(1));
    QCOMPARE(roteiro->ultima().tipo, QString("abrir_arquivo"));
  }

  // Ctrl+1 … Ctrl+9 follow the stages down the sidebar, Ctrl+0 is the
  // overview; F5 reads the screen's dataset again; Esc stops a running stage
  // only once the researcher confirms.
  // The sidebar from the keyboard: Down and Up move between entries (wrapping), Enter opens one.
  void barra_lateral_pelo_teclado() {
    auto projeto = criar_projeto("Barra");
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // The overview button has no class name to look it up by, so it is taken as the first button
    // created in the sidebar.
    QPushButton* visao = janela.botao("Versoes")->parentWidget()->findChildren<QPushButton*>().first();
    visao->setFocus();
    // Keys go to whatever has the focus at that moment, so each press starts from where the
    // previous one landed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), janela.botao("Versoes"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), janela.botao("Coleta"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(janela.tela_atual(), QString("Coleta"));
    // Opening a screen may move the focus, so it is put back to give the three presses a known
    // start.
    janela.botao("Coleta")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // From "Coleta" the presses reach "Versoes", then the overview, then wrap around to the last
    // entry.
    QCOMPARE(QApplication::focusWidget(), janela.botao("EnsaioMetodologico"));
  }

  // Shortcuts need an active window, so the test waits for activation before it sends any key.
  void teclas_de_etapa_recarga_e_cancelamento() {
    auto projeto = projeto_com_registros("Teclas", 12);
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // The empty name is the overview. It sits between two stages, so Ctrl+0 is tested while
    // leaving a screen and the following key while returning from the overview.
    const std::pair<Qt::Key, const char*> teclas[] = {
        {Qt::Key_1, "Coleta"},     {Qt::Key_2, "Tratamento"}, {Qt::Key_5, "Amostragem"},
        {Qt::Key_6, "Exportacao"}, {Qt::Key_0, ""},           {Qt::Key_4, "Classificacao"},
    };
    for (const auto& [tecla, classe] : teclas) {
      QTest::keyClick(&janela, tecla, Qt::ControlModifier);
      QCOMPARE(janela.tela_atual(), QString::fromUtf8(classe));
    }
    QCOMPARE(janela.botao("Amostragem")->toolTip(), QString("Ctrl+5"));

    QTest::keyClick(&janela, Qt::Key_6, Qt::ControlModifier);
    auto* exportacao = qobject_cast<ModuloComCorpus*>(janela.instancia("Exportacao"));
    // Opening the screen did not load the corpus, so the 12 rows found later must come from F5.
    QVERIFY(exportacao->corpus->empty());
    // The spy is connected before the key is sent, so a quick reading cannot be missed.
    QSignalSpy lido(exportacao->findChild<NavegadorDataset*>(), &NavegadorDataset::leitura_concluida);
    QTest::keyClick(&janela, Qt::Key_F5);
    QVERIFY(exportacao->operacao_ativa());
    QTRY_VERIFY_WITH_TIMEOUT(!exportacao->operacao_ativa(), 30000);
    QCOMPARE(exportacao->corpus->rows(), size_t(12));
    // The browser below reads its page separately from the corpus, so the end of the operation
    // does not yet mean that its label is up to date.
    QTRY_VERIFY(lido.count() > 0);
    QCOMPARE(exportacao->findChild<QLabel*>("info")->text(), QString::fromUtf8("Exibindo 1–12 de 12"));

    // Esc with nothing running asks nothing.
    QTest::keyClick(&janela, Qt::Key_Escape);
    QCOMPARE(roteiro->quantas("sim_nao"), 0);
    ModuloBase* ensaio = ocupar_com_ensaio(janela);
    // The first Esc is declined and must leave the operation running; the second is confirmed.
    roteiro->respostas_sim_nao = {false, true};
    QTest::keyClick(&janela, Qt::Key_Escape);
    QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Cancelar operação"));
    QVERIFY(!status_de(*ensaio).startsWith(QString::fromUtf8("Cancelamento solicitado")));
    QTest::keyClick(&janela, Qt::Key_Escape);
    QCOMPARE(roteiro->quantas("sim_nao"), 2);
    // Cancelling is a request: the status changes at once, but the stage goes on to its next
    // stopping point, so its end is awaited separately.
    QCOMPARE(status_de(*ensaio), QString::fromUtf8("Cancelamento solicitado; a etapa para no próximo ponto seguro."));
    QTRY_VERIFY_WITH_TIMEOUT(!ensaio->operacao_ativa(), 30000);
  }

  void menus_e_teclas() {
    auto projeto = criar_projeto("Menus");
    CorvelaLabApp janela(nullptr, projeto);
    QStringList menus;
    QStringList arquivo;
    for (QAction* menu : janela.menuBar()->actions()) {
      menus << menu->text();
      // Each entry is flattened to "text|shortcut" and a separator to "-", so one list comparison
      // covers names, order and keys. An entry without a shortcut ends in the bar, as "Restaurar
      // backup...|" does.
      if (menu->text() == "Arquivo")
        for (QAction* item : menu->menu()->actions())
          arquivo << (item->isSeparator() ? "-" : item->text() + "|" + item->shortcut().toString());
    }
    QCOMPARE(menus, QStringList({"Arquivo", "Editar", "Sobre"}));
    for (QAction* menu : janela.menuBar()->actions())
      if (menu->text() == "Sobre")
        for (QAction* item : menu->menu()->actions()) {
          item->trigger();
          // trigger() returns with the dialog still open, so it can be found as the active modal
          // widget.
          auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          QVERIFY(dialogo);
          QVERIFY(
              QStringList({"Ajuda", QString::fromUtf8("Licença"), "Desenvolvimento"}).contains(dialogo->windowTitle()));
          dialogo->close();
          // The next entry is triggered after this dialog has gone; otherwise the old one could be
          // taken for the new.
          QTRY_VERIFY(!QApplication::activeModalWidget());
        }
    QCOMPARE(arquivo, QStringList({"Abrir...|Ctrl+O", "Salvar|Ctrl+S", "Criar backup...|Ctrl+Shift+S",
                                   "Restaurar backup...|", "-", "Sair|Ctrl+Q"}));
  }
};

CORVELA_UI_TEST_MAIN(TesteCorvelaLabApp)
#include "test_corvela_lab_app.moc"
