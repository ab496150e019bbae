// The sampling screen: whole-number fields, the stored sample with its seed,
// the active dataset shared with another screen, and the picture after a run.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/celula.h"
#include "common/sqlite.h"
#include "components/seletor_coluna.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/amostragem.h"
#include "modules/exportacao.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// Opens a separate connection to the project's database file, so the checks read what was stored
// and not what the screen or the ProjectStore holds in memory.
QString consultar(ProjectStore& projeto, const std::string& sql) {
  Database db(projeto.database_path());
  return QString::fromStdString(_texto(db.scalar(sql)));
}

// Runs one sampling from click to idle and checks that the button stays disabled meanwhile. It
// needs the operation to be still active when click() returns. A failed check returns from this
// helper only, so the calling test goes on to its own comparisons.
void amostrar(Amostragem& tela) {
  tela.botao_amostrar->click();
  QVERIFY(tela.operacao_ativa());
  QVERIFY(!tela.botao_amostrar->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000);
  QVERIFY(tela.botao_amostrar->isEnabled());
}

}  // namespace

// The tests drive the real screen over a temporary project and compare three views of one run: the
// boxes recorded by the scripted dialogs, the texts on the screen and the rows in the database.
// Every test but the first installs its own DialogosRoteiro, before the screen has any reason to
// open a box.
class TesteAmostragem : public QObject {
  Q_OBJECT

 private slots:
  void campos_iniciais_e_nomes_acessiveis() {
    // Neither parent nor project: the screen must still build. With no dataset to list columns
    // from, the field asks for a typed name.
    Amostragem tela(nullptr, nullptr);
    QCOMPARE(tela.coluna->lineEdit()->placeholderText(), QString::fromUtf8("Digite o nome da coluna"));
    QCOMPARE(tela.tamanho->text(), QString("30"));
    QCOMPARE(tela.semente->text(), QString("42"));
    // The accessible names repeat the visible labels, colon included.
    QCOMPARE(tela.coluna->accessibleName(), QString("Coluna:"));
    QCOMPARE(tela.tamanho->accessibleName(), QString("N por estrato:"));
    QCOMPARE(tela.semente->accessibleName(), QString("Semente:"));
  }

  void campos_que_nao_sao_inteiros_nao_guardam_nada() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Amostra recusada", 10);
    Amostragem tela(nullptr, projeto);
    // A valid column, so that in each case below only a number field can be the cause of the
    // refusal.
    tela.coluna->setEditText("video_id");
    // One bad field per row, with the message it must produce. The first four don't parse as whole
    // numbers; "0" does parse and is refused later by the range check, hence its different
    // message.
    const struct {
      const char* tamanho;
      const char* semente;
      const char* mensagem;
    } casos[] = {{"", "42", "O campo N por estrato deve conter um número inteiro."},
                 {"trinta", "42", "O campo N por estrato deve conter um número inteiro."},
                 {"2.5", "42", "O campo N por estrato deve conter um número inteiro."},
                 {"3", "4x", "O campo Semente deve conter um número inteiro."},
                 {"0", "42", "O tamanho por estrato deve ser maior que zero."}};
    for (const auto& caso : casos) {
      tela.tamanho->setText(caso.tamanho);
      tela.semente->setText(caso.semente);
      // Even a refused field goes through a started operation, so the helper's checks on the
      // button hold here too.
      amostrar(tela);
      QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Amostragem não realizada"));
      QCOMPARE(roteiro->ultima("erro").texto, QString::fromUtf8(caso.mensagem));
      QCOMPARE(tela.findChild<QLabel*>("status")->text(), QString::fromUtf8("⚠ ") + QString::fromUtf8(caso.mensagem));
    }
    // The imported dataset is still the only one, so none of the five attempts stored a sample.
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM datasets"), QString("1"));
  }

  // The column field lists the dataset's columns by title, takes a title or a
  // stored name in any case, and refuses any other name with the list.
  void coluna_escolhida_entre_as_do_dataset() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = criar_projeto("Colunas");
    RecordTable corpus = corpus_de_teste(12);
    std::vector<Value> categorias;
    // Alternates the categories over twelve rows: even rows get "clima" and odd rows "saúde", six
    // of each. The record count at the end of the test depends on these two strata.
    for (size_t i = 0; i < corpus.rows(); ++i) categorias.emplace_back(i % 2 ? "saúde" : "clima");
    corpus.set_column("categorias_lexicais", categorias);
    OpcoesImportacao opcoes;
    opcoes.stage = "classificação";
    projeto->importar_dataframe(corpus, "classificado", opcoes);
    Amostragem tela(nullptr, projeto);
    // The field starts on the lexical categories although other columns come before them in the
    // corpus.
    QCOMPARE(tela.coluna->currentText(), QString("Categorias lexicais"));
    const int video = tela.coluna->findText(QString::fromUtf8("Identificador do vídeo"));
    QVERIFY(video >= 0);
    // The list shows titles, while the stored column name travels as item data.
    QCOMPARE(tela.coluna->itemData(video).toString(), QString("video_id"));

    // "Categoria" is only the beginning of a real title, so a partial match must be refused just
    // like an empty field.
    for (const char* digitado : {"Categoria", ""}) {
      tela.coluna->setEditText(QString::fromUtf8(digitado));
      // Clicked directly, since amostrar would insist on the operation being still active right
      // after the click.
      tela.botao_amostrar->click();
      QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000);
      QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Amostragem não realizada"));
      const QString mensagem = roteiro->ultima("erro").texto;
      QVERIFY2(mensagem.contains(QString::fromUtf8("Colunas válidas: Identificador do comentário (comment_id), ")) &&
                   mensagem.contains(QString::fromUtf8("Categorias lexicais (categorias_lexicais)")),
               qPrintable(mensagem));
    }
    // The last two boxes belong to the two refusals in loop order: the one before last to
    // "Categoria", the last to the empty name. This relies on each refusal opening a single box.
    QVERIFY(roteiro->caixas[roteiro->caixas.size() - 2].texto.startsWith(
        QString::fromUtf8("A coluna \"Categoria\" não existe no dataset.")));
    QVERIFY(roteiro->ultima("erro").texto.startsWith(QString::fromUtf8("Escolha uma coluna do dataset.")));
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM datasets"), QString("1"));

    // Differs from the title only in case. The query below expects the stored name, not the text
    // typed here.
    tela.coluna->setEditText("Categorias Lexicais");
    tela.tamanho->setText("2");
    amostrar(tela);
    // Still the two errors from the loop, so this run added none.
    QCOMPARE(roteiro->quantas("erro"), 2);
    // Two categories with two records each give the 4 after the bar.
    QCOMPARE(consultar(*projeto,
                       "SELECT json_extract(parameters_json, '$.coluna') || '|' || record_count FROM datasets "
                       "WHERE stage = 'amostragem'"),
             QString("categorias_lexicais|4"));
  }

  void amostra_guardada_com_coluna_tamanho_e_semente() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Amostra", 20);
    // Read before sampling, because the sample then takes its place as the active dataset.
    const std::string origem = projeto->active_dataset_id();
    Amostragem tela(nullptr, projeto);
    // The spaces around the column and the size must be dropped: the query below expects
    // "video_id" and the integer 2.
    tela.coluna->setEditText(" video_id ");
    tela.tamanho->setText(" 2 ");
    tela.semente->setText("7");
    amostrar(tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo: 20 registros"));
    // The stored version was sampled from the store, not loaded whole into the screen.
    QVERIFY(tela.corpus->empty());
    // Ten records at two per stratum is what five videos with at least two records each would
    // give.
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Amostra gerada com 10 registros."));
    QCOMPARE(tela.findChild<QLabel*>("status")->text(), QString::fromUtf8("✓ Amostragem concluída"));
    const std::string id = projeto->active_dataset_id();
    // json_type tells the number 2 from the text "2", which json_extract alone would show alike.
    QCOMPARE(consultar(*projeto,
                       "SELECT name || '|' || stage || '|' || record_count || '|' || "
                       "json_extract(parameters_json, '$.coluna') || '|' || json_type(parameters_json, '$.tamanho') || "
                       "'|' || json_extract(parameters_json, '$.tamanho') || '|' || "
                       "json_extract(parameters_json, '$.semente') FROM datasets WHERE dataset_id = '" +
                           id + "'"),
             QString("Amostra estratificada|amostragem|10|video_id|integer|2|7"));
    // The sample must point back to the dataset it was drawn from.
    QCOMPARE(consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = '" + id + "'"),
             QString::fromStdString(origem));
  }

  // The first sample asks once whether it becomes the active dataset: closing
  // the box keeps it active and asks again; "Não" brings the parent back, and
  // the next sample follows that answer without asking.
  void pergunta_uma_vez_se_a_amostra_vira_ativa() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Pergunta", 20);
    const std::string origem = projeto->active_dataset_id();
    Amostragem tela(nullptr, projeto);
    tela.coluna->setEditText("video_id");
    tela.tamanho->setText("2");
    // No answer is queued for this run, so the question counts as closed without a choice.
    amostrar(tela);
    QCOMPARE(roteiro->quantas("sim_nao_cancelar"), 1);
    QCOMPARE(roteiro->ultima("sim_nao_cancelar").texto, QString::fromUtf8("Tornar a amostra o dataset ativo?"));
    QVERIFY(projeto->active_dataset_id() != origem);

    roteiro->respostas_sim_nao_cancelar.push_back(RespostaSimNao::Nao);
    tela.botao_amostrar->click();
    // Waits for the question first and then for the idle screen, because the active dataset may
    // still change between the two.
    QTRY_VERIFY_WITH_TIMEOUT(roteiro->quantas("sim_nao_cancelar") == 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000);
    // The dataset brought back is the original one, not the first sample, which had been active
    // until this run.
    QCOMPARE(projeto->active_dataset_id(), origem);
    QCOMPARE(tela.caixa->toPlainText(),
             QString::fromUtf8("Amostra gerada com 10 registros.\nO dataset ativo continua sendo a versão de origem."));
    // SQLite's json_extract returns a JSON false as 0.
    QCOMPARE(consultar(*projeto,
                       "SELECT json_extract(details_json, '$.tornar_ativa') FROM methodological_events "
                       "WHERE event = 'escolha do dataset ativo após amostragem'"),
             QString("0"));

    amostrar(tela);
    // The count stays at two, so the third run used the remembered answer.
    QCOMPARE(roteiro->quantas("sim_nao_cancelar"), 2);
    QCOMPARE(projeto->active_dataset_id(), origem);
    // Declining to activate a sample doesn't discard it: all three runs left a stored dataset.
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM datasets WHERE stage = 'amostragem'"), QString("3"));
    QCOMPARE(roteiro->quantas("erro"), 0);
  }

  // A screen that loads the dataset another screen still holds gets that same
  // table; once the sample is the active dataset, the next load is the sample.
  void dataset_ativo_carregado_uma_vez_para_as_telas() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Compartilhado", 20);
    Exportacao exportacao(nullptr, projeto);
    Amostragem amostragem(nullptr, projeto);
    for (ModuloComCorpus* tela : std::initializer_list<ModuloComCorpus*>{&exportacao, &amostragem}) {
      tela->botao_dataset_ativo->click();
      QTRY_VERIFY_WITH_TIMEOUT(!tela->operacao_ativa(), 30000);
    }
    QCOMPARE(amostragem.corpus->rows(), size_t(20));
    // Compares pointers, not contents: both screens must hold the very same table.
    QVERIFY(amostragem.corpus == exportacao.corpus);

    amostragem.coluna->setEditText("video_id");
    amostragem.tamanho->setText("2");
    amostrar(amostragem);
    exportacao.botao_dataset_ativo->click();
    QTRY_VERIFY_WITH_TIMEOUT(!exportacao.operacao_ativa(), 30000);
    // The next load follows the active dataset, which is now the sample.
    QCOMPARE(exportacao.corpus->rows(), size_t(10));
    // The other screen keeps its 20 rows: a new load must not alter a table that is still held
    // elsewhere.
    QCOMPARE(amostragem.corpus->rows(), size_t(20));
    QCOMPARE(roteiro->quantas("erro"), 0);
  }

  void capturas_depois_de_amostrar() {
    auto roteiro = DialogosRoteiro::instalar();
    CorvelaLabApp janela(nullptr, projeto_com_registros("Amostragem", 40));
    janela.show();
    // The window has to be on screen before it is captured.
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Amostragem");
    auto* tela = qobject_cast<Amostragem*>(janela.instancia("Amostragem"));
    QVERIFY(tela);
    tela->coluna->setEditText("video_id");
    tela->tamanho->setText("3");
    amostrar(*tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    QScrollBar* barra = tela->findChild<QScrollArea*>()->verticalScrollBar();
    // Scrolled to the end, so the picture shows the lower part of the screen after the run.
    barra->setValue(barra->maximum());
    // Gives the event loop time to lay out and repaint before the capture.
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "amostragem"), {1280, 800});
    // The palette belongs to the whole application, so the original is kept to be put back after
    // each dark picture.
    const QPalette clara = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "amostragem_escura"), {1280, 800});
    QApplication::setPalette(clara);
    janela.resize(1366, 768);
    // Selected by stored name through the item data, so neither the title nor its position
    // matters.
    tela->coluna->setCurrentIndex(tela->coluna->findData("video_id"));
    barra->setValue(0);
    // From the top, scrolls only as far as needed to bring the sampling button into view, with no
    // margin.
    tela->findChild<QScrollArea*>()->ensureWidgetVisible(tela->botao_amostrar, 0, 0);
    for (const auto& [paleta, nome] :
         {std::pair{clara, "amostragem_1366"}, std::pair{paleta_escura(), "amostragem_1366_escura"}}) {
      QApplication::setPalette(paleta);
      QTest::qWait(50);
      conferir_imagem(capturar(&janela, nome), {1024, 640});
    }
    // The loop ends on the dark palette, so the light one is restored before going on.
    QApplication::setPalette(clara);

    botao_com_texto(tela, QString::fromUtf8("Continuar para Exportação"))->click();
    QCOMPARE(janela.tela_atual(), QString("Exportacao"));
  }
};

CORVELA_UI_TEST_MAIN(TesteAmostragem)
#include "test_amostragem.moc"
