// The information dialogs of the "Sobre" menu and the key help.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "ambiente_ui.h"
#include "dialogs/ajuda_api.h"
#include "dialogs/dialogo_texto.h"
#include "dialogs/textos.h"
#include "projetos_teste.h"

using namespace corvela;

// Opens the real dialogs without user action and checks both their behaviour and the wording of
// their texts. Three slots open dialogs on a parent made in the slot and close them at the end;
// the other two read the text constants directly. The dialogs delete themselves after closing, so
// a slot either stops using its pointer there or holds it in a QPointer and waits for it to become
// null.
class TesteDialogosInformacao : public QObject {
  Q_OBJECT

 private slots:
  void texto_somente_leitura_mas_copiavel() {
    QWidget pai;
    QDialog* dialogo = abrir_dialogo_texto(&pai, "Ajuda", QString::fromUtf8(TEXTO_AJUDA));
    QCOMPARE(dialogo->windowTitle(), QString("Ajuda"));
    QCOMPARE(dialogo->size(), QSize(820, 620));
    QCOMPARE(dialogo->minimumSize(), QSize(640, 420));
    // Looked up by object name, so renaming the text area in the dialog breaks this slot.
    auto* area = dialogo->findChild<QPlainTextEdit*>("texto");
    QVERIFY(area);
    QVERIFY(area->isReadOnly());
    QCOMPARE(area->toPlainText(), QString::fromUtf8(TEXTO_AJUDA));

    area->setFocus();
    // The cursor goes to the end and keys are typed as a user would. A plain check of the
    // read-only flag would not show that typing is ignored.
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(area, "xyz");
    QCOMPARE(area->toPlainText(), QString::fromUtf8(TEXTO_AJUDA));

    area->selectAll();
    area->copy();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(TEXTO_AJUDA));
    dialogo->close();
  }

  // Both dialogs are modal at once and the later one takes the input. Closing it must hand the
  // input back to the first, not to the parent.
  void dialogo_mais_novo_recebe_a_entrada() {
    QWidget pai;
    QPointer<QDialog> primeiro = abrir_dialogo_texto(&pai, "Licença", QString::fromUtf8(TEXTO_LICENCA));
    QPointer<QDialog> segundo = abrir_dialogo_texto(&pai, "Ajuda", QString::fromUtf8(TEXTO_AJUDA));
    QVERIFY(primeiro->isModal() || primeiro->windowModality() == Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), segundo.data());
    segundo->findChild<QPushButton*>()->click();
    // Deletion comes later, from the event loop, so this has to wait.
    QTRY_VERIFY(!segundo);
    QCOMPARE(QApplication::activeModalWidget(), primeiro.data());
    primeiro->close();
    QTRY_VERIFY(!primeiro);
  }

  void ajuda_segue_a_ordem_dos_titulos() {
    const QString ajuda = QString::fromUtf8(TEXTO_AJUDA);
    const char* titulos[] = {"GUIA DE USO — CORVELA LAB",
                             "1. COLETA DE COMENTÁRIOS",
                             "2. LIMPEZA E ANONIMIZAÇÃO",
                             "3. DICIONÁRIO TEMÁTICO",
                             "4. CLASSIFICAÇÃO LEXICAL",
                             "5. AMOSTRAGEM",
                             "6. EXPORTAÇÃO",
                             "7. RELATÓRIO METODOLÓGICO",
                             "8. ANÁLISE CONTEXTUAL ASSISTIDA POR IA (OPCIONAL)",
                             "BOAS PRÁTICAS"};
    // indexOf gives -1 for a missing heading. Starting at -1 with a strict comparison makes even a
    // missing first heading fail, while one at position 0 passes.
    qsizetype anterior = -1;
    for (const char* titulo : titulos) {
      // The line break keeps a heading from matching the same words in the middle of a sentence.
      const qsizetype posicao = ajuda.indexOf(QString::fromUtf8(titulo) + "\n");
      QVERIFY2(posicao > anterior, titulo);
      anterior = posicao;
    }
  }

  void desenvolvimento_nomeia_as_bibliotecas_usadas() {
    const QString texto = QString::fromUtf8(TEXTO_DESENVOLVIMENTO);
    QVERIFY(texto.startsWith("DESENVOLVIMENTO"));
    QVERIFY(texto.contains(QString::fromUtf8("Linguagem e bibliotecas principais:")));
    // Each role is searched for with the dash before it, so it must stand as the description of an
    // entry and not just somewhere in the text.
    for (const char* papel :
         {"interface gráfica", "organização de dados tabulares", "comunicação HTTP preparada para a API",
          "variáveis de ambiente", "configuração do projeto", "leitura e escrita de Excel",
          "geração de relatórios DOCX", "leitura e escrita de JSON"})
      QVERIFY2(texto.contains(QString::fromUtf8(" — ") + QString::fromUtf8(papel)), papel);
    for (const char* biblioteca : {"Qt 6", "SQLite", "libcurl", "OpenSSL", "ICU", "PCRE2", "yaml-cpp", "libarchive",
                                   "pugixml", "libxlsxwriter", "FreeXL", "libsecret", "GoogleTest", "cpp-httplib"})
      QVERIFY2(texto.contains(QString::fromUtf8(biblioteca)), biblioteca);
    // Libraries the program does not use are not named.
    for (const char* ausente : {"nlohmann", "fmt"}) QVERIFY2(!texto.contains(QString::fromUtf8(ausente)), ausente);
    QVERIFY(texto.contains(QString::fromUtf8("equipe do projeto Corvela Lab")));
    // Trimmed first, so line breaks at the end of the text do not matter.
    QVERIFY(texto.trimmed().endsWith(QString::fromUtf8("antes da automação completa.")));
  }

  void ajuda_da_chave_tem_quinze_passos_e_o_aviso() {
    QWidget pai;
    QDialog* dialogo = abrir_ajuda_api(&pai);
    QCOMPARE(dialogo->windowTitle(), QString::fromUtf8("Como criar sua chave da YouTube Data API v3"));
    const QString instrucoes = dialogo->findChild<QLabel*>("instrucoes")->text();
    const QStringList linhas = instrucoes.split('\n');
    for (int passo = 1; passo <= 15; ++passo)
      QVERIFY2(linhas.at(passo - 1).startsWith(QString("%1. ").arg(passo)), qPrintable(linhas.at(passo - 1)));
    QVERIFY(linhas.at(8).contains("AIza"));
    QCOMPARE(linhas.at(15), QString());
    QVERIFY(linhas.at(16).startsWith(QString::fromUtf8("Atenção:")));
    QVERIFY(linhas.at(16).endsWith(QString::fromUtf8("O aplicativo não inclui nenhuma chave embutida.")));
    QStringList botoes;
    for (auto* botao : dialogo->findChildren<QPushButton*>()) botoes << teste_ui::texto_visivel(botao);
    // The order counts as well as the labels, as the whole list is compared.
    QCOMPARE(botoes, QStringList({"Abrir Biblioteca de APIs", "Abrir Credenciais", "Fechar"}));
    dialogo->close();
  }
};

CORVELA_UI_TEST_MAIN(TesteDialogosInformacao)
#include "test_dialogos_informacao.moc"
