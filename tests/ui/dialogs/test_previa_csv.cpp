// The preview of a CSV before it is imported: what was detected, the first
// rows, a changed separator read again, and the choice carried into the
// stored source by a stage screen.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/arquivos.h"
#include "common/json_text.h"
#include "common/sqlite.h"
#include "dialogos_roteiro.h"
#include "dialogs/previa_csv.h"
#include "modules/classificacao.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// As a spreadsheet in a Brazilian locale saves it: ";" and Windows-1252.
fs::path planilha() {
  // The file is written as raw bytes on purpose: the two tests depend on its encoding and
  // separator being detected, not declared.
  fs::path arquivo = nova_pasta("previa") / "planilha.csv";
  std::string conteudo = "texto;autor;nota\n";
  // The byte E3 is "ã" in Windows-1252. The "o" after it cannot continue a UTF-8 sequence, so
  // these rows are invalid as UTF-8. "7,5" puts a comma in each data row while the header has
  // none, and 30 rows are more than the preview shows.
  for (int i = 0; i < 30; ++i) conteudo += "Opini\xE3o " + std::to_string(i) + " sobre a ciclovia;Jo\xE3o;7,5\n";
  escrever_arquivo(arquivo, conteudo);
  return arquivo;
}

}  // namespace

class TestePreviaCsv : public QObject {
  Q_OBJECT

 private slots:
  // Drives the dialog alone, without a project, and reads its result through escolha(), which can
  // be asked at any moment while the dialog is open.
  void mostra_o_detectado_e_le_de_novo_com_outro_separador() {
    PreviaCsv previa(nullptr, planilha());
    QCOMPARE(previa.separador->currentText(), QString::fromUtf8("ponto e vírgula"));
    QCOMPARE(previa.codificacao->currentText(), QString::fromUtf8("Windows-1252"));
    QCOMPARE(previa.linhas->columnCount(), 3);
    // The preview stops at 20 of the 30 data rows; the header is not counted as one.
    QCOMPARE(previa.linhas->rowCount(), 20);
    QCOMPARE(previa.linhas->item(0, 0)->text(), QString::fromUtf8("Opinião 0 sobre a ciclovia"));
    QCOMPARE(previa.coluna_texto->currentText(), QString("texto"));
    QVERIFY2(previa.resumo->text().contains(QString::fromUtf8("3 colunas")), qPrintable(previa.resumo->text()));
    QVERIFY(!previa.escolha().separador);  // nothing imposed while the detection stands
    QCOMPARE(previa.escolha().coluna_texto, std::optional<std::string>("texto"));
    previa.show();
    QVERIFY(QTest::qWaitForWindowExposed(&previa));
    const QPalette clara = QApplication::palette();
    for (bool escura : {false, true}) {
      QApplication::setPalette(escura ? paleta_escura() : clara);
      // The wait runs the event loop, so the palette change reaches the widgets before the picture
      // is taken.
      QTest::qWait(50);
      const auto arquivo = capturar(&previa, escura ? "previa_csv_escura" : "previa_csv");
      conferir_imagem(arquivo, {800, 400});
      qInfo("captura: %s", arquivo.c_str());
    }
    QApplication::setPalette(clara);

    // Choosing an entry reads the file again at once, so the table can be checked on the next
    // line. From here the separator counts as imposed and escolha() carries it.
    previa.separador->setCurrentText(QString::fromUtf8("vírgula"));
    QCOMPARE(previa.linhas->columnCount(), 1);  // the whole header "texto;autor;nota" is one name
    QCOMPARE(previa.escolha().separador, std::optional<char>(','));
    previa.codificacao->setCurrentText(QString("UTF-8"));
    // A failed read must block the import: the button is disabled and the summary gives the
    // reason.
    QVERIFY(!previa.botao_importar->isEnabled());
    QVERIFY2(previa.resumo->text().startsWith(QString::fromUtf8("⚠ O CSV não está em UTF-8")),
             qPrintable(previa.resumo->text()));
  }

  // Runs the import twice from the same screen, first cancelled and then accepted, so the second
  // run also shows that a cancelled preview leaves the screen usable.
  void a_escolha_da_previa_chega_a_fonte_guardada() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = criar_projeto("Prévia");
    Classificacao tela(nullptr, projeto);
    const fs::path csv = planilha();
    roteiro->caminhos = {QString::fromStdString(csv.string()), QString::fromStdString(csv.string())};
    // An empty optional is the scripted answer for a preview that was cancelled.
    roteiro->respostas_previa_csv = {std::nullopt};
    tela.botao_importar->click();
    QCOMPARE(roteiro->ultima("previa_csv").texto, QString::fromStdString(csv.string()));
    QVERIFY(!tela.operacao_ativa());
    QCOMPARE(projeto->datasets().size(), size_t(0));  // cancelled: nothing read

    // Just the text column is chosen. Separator and encoding stay unset, so the values checked in
    // the stored mapping must come from detection.
    OpcoesLeituraCsv escolha;
    escolha.coluna_texto = "autor";
    roteiro->respostas_previa_csv = {escolha};
    tela.botao_importar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 10000);
    QCOMPARE(tela.corpus->rows(), size_t(30));
    // The corpus keeps the file's own "texto" column although "autor" was chosen. The choice is
    // recorded in the semantic mapping and does not rename or replace columns.
    QCOMPARE(tela.corpus->at(0, "texto"), Value("Opinião 0 sobre a ciclovia"));
    Database db(projeto->database_path());
    // The query has no filter because the accepted import is the one source this project has.
    Value mapping = ler_json(db.scalar("SELECT mapping_json FROM sources").as_text());
    QCOMPARE(mapping["leitura"]["separador"], Value(";"));
    QCOMPARE(mapping["leitura"]["codificacao"], Value("Windows-1252"));
    QCOMPARE(mapping["mapeamento_semantico"]["texto"], Value("autor"));
  }
};

CORVELA_UI_TEST_MAIN(TestePreviaCsv)
#include "test_previa_csv.moc"
