// The methodological test screen: refused identifiers, a run without a key,
// and a complete run against the fake YouTube Data API.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "ambiente_ui.h"
#include "dialogos_roteiro.h"
#include "fake_youtube.h"
#include "modules/ensaio_metodologico.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// findChildren searches the whole tree below raiz, so a label inside nested containers is found
// too. The text has to match exactly, not in part.
bool tem_rotulo(QWidget* raiz, const QString& texto) {
  for (auto* rotulo : raiz->findChildren<QLabel*>())
    if (rotulo->text() == texto) return true;
  return false;
}

}  // namespace

// The key is read from the process environment, which the tests share. The run without a key
// therefore removes the variable first, and the complete run sets it and removes it again
// afterwards.
class TesteEnsaioMetodologico : public QObject {
  Q_OBJECT

 private slots:
  // Covers a full address, an identifier followed by another parameter, and a field with nothing
  // but spaces. The second one starts with a plausible identifier, so the whole text has to be
  // checked and not just its beginning.
  void identificador_com_parametros_ou_vazio_e_recusado() {
    auto roteiro = DialogosRoteiro::instalar();
    EnsaioMetodologico tela(nullptr, nullptr);
    for (const char* valor : {"https://www.youtube.com/watch?v=abc123def45", "abc123def45&list=PL1", "   "}) {
      tela.video_id->setText(QString::fromUtf8(valor));
      tela.botao_executar->click();
      QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("ID inválido"));
      // The refusal happens before any work starts: the button was never left disabled and no
      // operation is running, so there is no wait here.
      QVERIFY(tela.botao_executar->isEnabled());
      QVERIFY(!tela.operacao_ativa());
    }
    // One box for each of the three values, so an earlier refusal does not silence the next.
    QCOMPARE(roteiro->quantas("erro"), 3);
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Os resultados da etapa aparecerão aqui."));
  }

  void sem_chave_falha_de_imediato() {
    ::unsetenv("YOUTUBE_API_KEY");
    auto roteiro = DialogosRoteiro::instalar();
    EnsaioMetodologico tela(nullptr, nullptr);
    tela.video_id->setText("abc123def45");
    tela.botao_executar->click();
    // The missing key is found by the running stage and not by the click, so the operation is
    // active at this point and the error arrives later.
    QVERIFY(tela.operacao_ativa());
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 10000);
    const QString mensagem =
        QString::fromUtf8("Chave da YouTube Data API v3 ausente. Configure-a em Configurações da API.");
    // The error is added below the starting line, so the box keeps the record of the run that
    // failed.
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Iniciando teste...\nErro: ") + mensagem);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Teste metodológico"));
    QCOMPARE(roteiro->ultima("erro").texto, mensagem);
    QCOMPARE(tela.findChild<QLabel*>("status")->text(), QString::fromUtf8("⚠ Teste não concluído"));
    QVERIFY(tela.botao_executar->isEnabled());
  }

  // The fake service is started and given its video before the screen runs, and its accepted key
  // is placed in the environment. The test then checks the buttons and labels, the folder on disk
  // and the lines of the run.
  void execucao_completa_mostra_a_pasta_e_os_quinze_arquivos() {
    teste::FakeYoutube api;
    api.iniciar();
    const std::string video = teste::id_video("ui");
    api.gerar_video(video, 4, 2);
    ::setenv("YOUTUBE_API_KEY", teste::FakeYoutube::CHAVE_VALIDA, 1);
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = criar_projeto("Ensaio");
    EnsaioMetodologico tela(nullptr, projeto);
    // The identifier is typed with a space on each side. The run completes, so the spaces are
    // removed before the identifier is checked and used.
    tela.video_id->setText(QString::fromStdString(" " + video + " "));
    tela.botao_executar->click();
    // Checked before the event loop runs again, so the button is disabled by the click itself and
    // a second click cannot start another run.
    QVERIFY(!tela.botao_executar->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 60000);
    ::unsetenv("YOUTUBE_API_KEY");

    QCOMPARE(roteiro->quantas("erro"), 0);
    QVERIFY(botao_com_texto(&tela, QString::fromUtf8("Abrir pasta dos resultados")));
    QVERIFY(tem_rotulo(&tela, "15 arquivos gerados"));
    QCOMPARE(tela.findChild<QLabel*>("status")->text(), QString::fromUtf8("✓ Teste metodológico concluído"));
    QVERIFY(tela.pasta_resultados);
    // The results folder is a direct child of the project's outputs folder.
    QCOMPARE(tela.pasta_resultados->parent_path(), projeto->root() / "outputs");
    QVERIFY(std::filesystem::is_regular_file(*tela.pasta_resultados / "manifesto_execucao.json"));
    const QStringList linhas = tela.caixa->toPlainText().split('\n');
    QCOMPARE(linhas.size(), 12);
    QCOMPARE(linhas[1], QString::fromUtf8("Validando chave da API"));
    QCOMPARE(linhas[10], QString::fromUtf8("Teste metodológico concluído"));
    QVERIFY(linhas[11].startsWith(QString::fromUtf8("Teste metodológico concluído. Os arquivos foram salvos em ")));
  }
};

CORVELA_UI_TEST_MAIN(TesteEnsaioMetodologico)
#include "test_ensaio_metodologico.moc"
