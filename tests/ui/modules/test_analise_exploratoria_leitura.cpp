// The exploratory screen's reading tabs as a researcher meets them: the
// concordance with its node centred and bold, a line's whole comment and the
// way to it in the dataset browser; collocations and keyness from their
// fields; exports with their records; refused fields; an outside file
// without a project; a large corpus read while the window keeps responding,
// its first lines shown before the rest; and pictures of the tabs.
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/arquivos.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "components/navegador_dataset.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/analise_exploratoria.h"
#include "modules/analise_exploratoria_concordancia.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Field order matches the column order in corpus_conhecido, which copies the fields one by one
// into each row, so a new field needs its column in the same place. The pointers refer to string
// literals and own nothing.
struct Comentario {
  const char *id, *video, *texto, *autor, *data;
  int64_t curtidas;
};

// Video A: x 4, z 2, f 4 (10 tokens); video B: x 2, y 6, z 4, g 8 (20 tokens).
const Comentario COMENTARIOS[] = {
    {"c1", "A", "O gato preto dorme", "Ana", "2024-03-01T10:00:00Z", 3},
    {"c2", "A", "x x x x z f f f f z", "Bia", "2024-03-02T10:00:00Z", 0},
    {"c3", "B", "um gato branco e outro gato", "Caio", "2024-03-03T10:00:00Z", 7},
    {"c4", "B", "x x y y y y y y z z z z g g g g g g g g", "Ana", "2024-03-04T10:00:00Z", 1},
};

// The row order is relied on: c3 goes in third, and the navigation test expects to find it at row
// 2 of the dataset browser.
RecordTable corpus_conhecido() {
  RecordTable t(std::vector<std::string>{"comment_id", "video_id", "texto", "autor", "data_publicacao", "curtidas"});
  for (const auto& c : COMENTARIOS)
    t.append_row(std::vector<Value>{c.id, c.video, c.texto, c.autor, c.data, c.curtidas});
  return t;
}

// Each call builds a project with a single import, so tests can compare whole lists of events or
// exports without filtering out leftovers from another test.
std::shared_ptr<ProjectStore> projeto_conhecido() {
  auto projeto = criar_projeto("Leitura");
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  projeto->importar_dataframe(corpus_conhecido(), "comentarios", opcoes);
  return projeto;
}

// Keeps the event loop turning until the stage ends, which lets results reach the widgets. On a
// timeout (120 s) the macro records the failure and returns from this helper only, so the calling
// test goes on to its next line.
void esperar(const AnaliseExploratoria& tela) { QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 120000); }

// The three widget classes are unrelated, so at most one cast succeeds, and a field of some other
// kind is left untouched without an error. For a check box any non-empty text means checked. A
// combo box that is not editable changes only if valor is among its items.
void preencher(AbaLeitura* aba, const std::string& nome, const QString& valor) {
  QWidget* campo = aba->campo(nome);
  if (auto* linha = qobject_cast<QLineEdit*>(campo)) linha->setText(valor);
  if (auto* caixa = qobject_cast<QComboBox*>(campo)) caixa->setCurrentText(valor);
  if (auto* marca = qobject_cast<QCheckBox*>(campo)) marca->setChecked(!valor.isEmpty());
}

QString celula(const QTableView* vista, int linha, int coluna, int papel = Qt::DisplayRole) {
  return vista->model()->index(linha, coluna).data(papel).toString();
}

// Reads through the view's own model, so rows come in the order shown, sorting included, and
// hidden columns can be read too.
QStringList coluna_da_vista(const QTableView* vista, int coluna) {
  QStringList out;
  for (int i = 0; i < vista->model()->rowCount(); ++i) out << celula(vista, i, coluna);
  return out;
}

// Returns copies in the order the project lists its events; an empty result means none has that
// name.
std::vector<Object> eventos_de(const ProjectStore& projeto, const std::string& nome) {
  std::vector<Object> out;
  for (const Object& e : projeto.eventos())
    if (e.get("event").as_text() == nome) out.push_back(e);
  return out;
}

}  // namespace

// Qt Test runs each private slot as a test, in order of declaration, with init() before each one.
// The tests share nothing but roteiro, which init() sets anew, and each builds its own screen.
class TesteLeituraEmContexto : public QObject {
  Q_OBJECT

 private slots:
  void init() { roteiro = DialogosRoteiro::instalar(); }

  // "gato" occurs once in c1 and twice in c3, hence three lines. With a window of 2, the second
  // hit in c3 has "e outro" on its left and nothing on its right because it ends the comment.
  void concordancia_com_o_no_em_destaque_o_comentario_e_o_caminho_ate_ele() {
    auto projeto = projeto_conhecido();
    const std::string ativo = projeto->active_dataset_id();
    AnaliseExploratoria tela(nullptr, projeto);
    AbaConcordancia* aba = tela.aba_concordancia;
    QVERIFY(!aba->botao_exportar->isEnabled());
    preencher(aba, "termo", "gato");
    preencher(aba, "janela", "2");
    aba->botao_executar->click();
    // Checked before any event is processed: the click itself has to mark the stage as active,
    // otherwise esperar() could return at once, before the work had begun.
    QVERIFY(tela.operacao_ativa());
    // One stage at a time on the screen: its other buttons wait too.
    QVERIFY(!tela.botao_executar->isEnabled());
    QVERIFY(!tela.aba_colocacoes->botao_executar->isEnabled());
    esperar(tela);
    QVERIFY(tela.botao_executar->isEnabled());
    QVERIFY(aba->botao_exportar->isEnabled());
    QVERIFY(!tela.aba_colocacoes->botao_exportar->isEnabled());  // nothing to export there yet
    QCOMPARE(roteiro->caixas.size(), size_t(0));
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Concordância de \"gato\": 3 linha(s)"));

    // Five visible columns; the node centred and bold, the left context right-aligned.
    QTableView* vista = aba->tabela;
    QCOMPARE(vista->model()->rowCount(), 3);
    QCOMPARE(coluna_da_vista(vista, 3), (QStringList{"gato", "gato", "gato"}));
    QCOMPARE(coluna_da_vista(vista, 2), (QStringList{"O", "um", "e outro"}));
    QCOMPARE(coluna_da_vista(vista, 4), (QStringList{"preto dorme", "branco e", ""}));
    // Columns 0 to 4 are record_id, video_id, left context, node and right context. The rest, from
    // comment_id on, stay in the model for the comment pane and the export but are hidden in the
    // view.
    for (int c = 0; c < vista->model()->columnCount(); ++c) QCOMPARE(vista->isColumnHidden(c), c >= 5);
    QVERIFY(vista->model()->index(0, 3).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(vista->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(vista->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // Sorted by a heading: the right contexts in order, the empty one first.
    vista->sortByColumn(4, Qt::AscendingOrder);
    QCOMPARE(coluna_da_vista(vista, 4), (QStringList{"", "branco e", "preto dorme"}));

    // The chosen line (the last of c3 after sorting: row 0) shows its whole comment.
    vista->setCurrentIndex(vista->model()->index(1, 3));
    QCOMPARE(aba->comentario->toPlainText(),
             QString::fromUtf8("Vídeo: B · Autor: Caio · Data: 2024-03-03T10:00:00Z · Curtidas: 7\n\n"
                               "um gato branco e outro gato"));
    QVERIFY(aba->botao_ir->isEnabled());

    // "Ir para o comentário" selects its row in the browser of the active dataset.
    auto* navegador = tela.findChild<NavegadorDataset*>();
    // The spy is connected before the click. wait() counts only signals that arrive while it runs,
    // so the browser's read must finish after click() has returned, not inside it.
    QSignalSpy lido(navegador, &NavegadorDataset::leitura_concluida);
    aba->botao_ir->click();
    QVERIFY(lido.wait(10000));
    auto* linhas = navegador->findChild<QTableWidget*>("tabela");
    const auto selecionadas = linhas->selectionModel()->selectedRows();
    QCOMPARE(selecionadas.size(), qsizetype(1));
    // Rows count from 0 in import order: c1 is 0, c2 is 1, c3 is 2. The comment_id check then
    // proves that the selected row really holds the comment, not just the expected position.
    QCOMPARE(selecionadas.front().row(), 2);
    QCOMPARE(celula_do_navegador(linhas, 2, "comment_id"), QString("c3"));

    const auto eventos = eventos_de(*projeto, "concordância");
    // Exactly one event for the run: sorting, choosing a line and going to the browser must not
    // record another concordance.
    QCOMPARE(eventos.size(), size_t(1));
    QCOMPARE(eventos[0].get("dataset_id").as_text(), ativo);
    QCOMPARE(eventos[0].get("details")["parametros"]["termo"], Value("gato"));
    QCOMPARE(eventos[0].get("details")["linhas"], Value(int64_t{3}));
  }

  void exportar_grava_todas_as_colunas_e_registra_o_hash() {
    auto projeto = projeto_conhecido();
    AnaliseExploratoria tela(nullptr, projeto);
    AbaConcordancia* aba = tela.aba_concordancia;
    preencher(aba, "termo", "gato");
    aba->botao_executar->click();
    esperar(tela);
    // The path has no extension on purpose: the export has to add ".csv", and the file is looked
    // for as "gato.csv" below.
    const fs::path csv = nova_pasta("saida") / "gato";
    // The scripted save dialog takes its answer from caminhos, so the path must be queued before
    // the click that opens it.
    roteiro->caminhos.push_back(q(csv));
    aba->botao_exportar->click();
    esperar(tela);
    QCOMPARE(roteiro->ultima("salvar_arquivo").titulo, QString::fromUtf8("Exportar tabela"));
    const fs::path escrito = fs::path(csv.string() + ".csv");
    QVERIFY(fs::exists(escrito));
    const std::string conteudo = ler_arquivo(escrito);
    // The first line must start with the UTF-8 byte order mark and end right at the newline; a
    // carriage return before it would fail the comparison. The hex escape in the literal stops at
    // "r" because that is not a hex digit; a first column starting with a to f would need the
    // literal split.
    QCOMPARE(conteudo.substr(0, conteudo.find('\n')),
             std::string("\xEF\xBB\xBFrecord_id,video_id,esquerda,termo,direita,comment_id,texto,autor,"
                         "data_publicacao,curtidas,source_record_id"));
    // Neither query names a row, so both must run while the CSV is the only export recorded. The
    // later one filters by XLSX because by then there are two.
    QCOMPARE(consultar(*projeto, "SELECT file_hash FROM exports"), hash_arquivo(escrito));
    QCOMPARE(consultar(*projeto, "SELECT json_extract(parameters_json, '$.analise') FROM exports"),
             std::string("concordância"));

    AbaLeitura* chave = tela.aba_palavras_chave;
    preencher(chave, "grupo", "video_id");
    preencher(chave, "alvo", "A");
    chave->botao_executar->click();
    esperar(tela);
    const fs::path xlsx = nova_pasta("saida") / "chave.xlsx";
    roteiro->caminhos.push_back(q(xlsx));
    chave->botao_exportar->click();
    esperar(tela);
    QVERIFY(fs::file_size(xlsx) > 1000);
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM exports WHERE format = 'XLSX'"), std::string("1"));
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Tabela exportada em %1").arg(q(xlsx)));
  }

  // With a window of 1, "dorme" and "e" fall outside, and the last "gato" gives only "outro". Each
  // collocate occurs once, so min-freq has to be 1 for the table to have lines. "O" comes back as
  // "o": case is folded.
  void colocacoes_e_palavras_chave_pelos_campos() {
    auto projeto = projeto_conhecido();
    AnaliseExploratoria tela(nullptr, projeto);
    AbaLeitura* coloc = tela.aba_colocacoes;
    preencher(coloc, "termo", "gato");
    preencher(coloc, "janela", "1");
    preencher(coloc, "min-freq", "1");
    preencher(coloc, "medida", "dice");
    coloc->botao_executar->click();
    esperar(tela);
    // Windows of one word: o, preto, um, branco, outro, each once (equal Dice, so in word order).
    QCOMPARE(coluna_da_vista(coloc->tabela, 0), (QStringList{"branco", "o", "outro", "preto", "um"}));
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Colocações de \"gato\": 5 palavra(s) em 3 ocorrência(s)"));

    AbaLeitura* chave = tela.aba_palavras_chave;
    preencher(chave, "grupo", "video_id");
    preencher(chave, "alvo", "A");
    // Group A holds c1 as well as c2, 14 words against 26 in B. "gato" has 3 in all and falls
    // under the minimum of 4. "f" is 4 of 14 against none, "x" 4 of 14 against 2 of 26, so these
    // two lead with "+", while "y" and "g" occur only in B.
    preencher(chave, "min-freq", "4");
    chave->botao_executar->click();
    esperar(tela);
    // Over-represented first: f and x in A; then y and g, typical of B.
    const QStringList palavras = coluna_da_vista(chave->tabela, 0);
    QCOMPARE(palavras.mid(0, 2), (QStringList{"f", "x"}));
    QCOMPARE(coluna_da_vista(chave->tabela, 4).mid(0, 2), (QStringList{"+", "+"}));
    QVERIFY(palavras.contains("g") && palavras.contains("y"));
    QCOMPARE(eventos_de(*projeto, "colocações").size(), size_t(1));
    QCOMPARE(eventos_de(*projeto, "palavras-chave").size(), size_t(1));
  }

  void campos_recusados_mostram_a_mensagem() {
    auto projeto = projeto_conhecido();
    AnaliseExploratoria tela(nullptr, projeto);
    // One refused value for one tab, with the message expected in both the error box and the
    // status line. The tab pointer is borrowed from tela, which outlives the list.
    struct Caso {
      AbaLeitura* aba;
      std::string campo;
      QString valor, mensagem;
    };
    const std::vector<Caso> casos = {
        {tela.aba_concordancia, "termo", "", "Informe o termo da busca."},
        {tela.aba_colocacoes, "janela", "cinco", "Janela (palavras) deve ser um número inteiro."},
        {tela.aba_palavras_chave, "alvo", "", "Informe o valor-alvo."},
    };
    for (const auto& c : casos) {
      preencher(c.aba, c.campo, c.valor);
      // The other required field is filled in so that the refusal can come only from the field
      // under test.
      if (c.aba == tela.aba_colocacoes) preencher(c.aba, "termo", "gato");
      if (c.aba == tela.aba_palavras_chave) preencher(c.aba, "grupo", "video_id");
      c.aba->botao_executar->click();
      esperar(tela);
      QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Análise não realizada"));
      // ultima() gives the latest error box, and the three messages differ, so a box left from an
      // earlier case cannot satisfy this one.
      QCOMPARE(roteiro->ultima("erro").texto, c.mensagem);
      QCOMPARE(status_de(tela), QString::fromUtf8("⚠ ") + c.mensagem);
    }
  }

  void arquivo_externo_sem_projeto() {
    const fs::path arquivo = nova_pasta("csv") / "corpus.csv";
    escrever_arquivo(arquivo, "texto,video_id\nO gato preto,v1\nsem nada,v2\n");
    roteiro->caminhos.push_back(q(arquivo));
    AnaliseExploratoria tela(nullptr, nullptr);
    tela.selecionar_corpus();
    esperar(tela);
    AbaConcordancia* aba = tela.aba_concordancia;
    // The wildcard has to match "gato" in the first row and nothing in "sem nada", so one line is
    // expected.
    preencher(aba, "termo", "gat*");
    aba->botao_executar->click();
    esperar(tela);
    QCOMPARE(coluna_da_vista(aba->tabela, 3), QStringList{"gato"});
    aba->tabela->setCurrentIndex(aba->tabela->model()->index(0, 0));
    // The file has no author, date or likes columns, so only the end of the pane is compared, not
    // its heading.
    QVERIFY(aba->comentario->toPlainText().endsWith("O gato preto"));
    // No project, no browser to go to.
    QVERIFY(!aba->botao_ir->isEnabled());
  }

  void a_janela_responde_e_mostra_as_primeiras_linhas_antes_das_demais() {
    auto projeto = projeto_com_registros("Grande", 200000);
    AnaliseExploratoria tela(nullptr, projeto);
    preencher(tela.aba_concordancia, "termo", "número");
    // Every table the view is given, by its number of lines.
    std::vector<int> mostradas;
    QAbstractItemModel* modelo = tela.aba_concordancia->tabela->model();
    // Connected before the run to the model the view already has, so the tab must refill that same
    // model rather than set another. Each reset adds one count, and the exact list below allows
    // two fills only: the first 1000 lines, then the complete table.
    connect(modelo, &QAbstractItemModel::modelReset, this, [&] { mostradas.push_back(modelo->rowCount()); });
    int disparos = 0;
    QTimer relogio;
    relogio.setInterval(10);
    // The timer fires only when the GUI thread returns to its event loop. Missed ticks do not pile
    // up, so five counted ticks mean the loop turned at least five times during the stage, which a
    // search run on this thread would prevent.
    connect(&relogio, &QTimer::timeout, this, [&] {
      if (tela.operacao_ativa()) ++disparos;
    });
    relogio.start();
    tela.aba_concordancia->botao_executar->click();
    esperar(tela);
    relogio.stop();
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Concordância de \"número\": 199999 linha(s)"));
    QCOMPARE(tela.aba_concordancia->tabela->model()->rowCount(), 199999);
    QCOMPARE(mostradas, (std::vector<int>{1000, 199999}));
    qInfo("disparos do relógio durante a etapa: %d", disparos);
    QVERIFY2(disparos >= 5, qPrintable(QString("disparos: %1").arg(disparos)));
  }

  void capturas_das_tres_abas() {
    CorvelaLabApp janela(nullptr, projeto_conhecido());
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("AnaliseExploratoria");
    auto* tela = qobject_cast<AnaliseExploratoria*>(janela.instancia("AnaliseExploratoria"));
    QVERIFY(tela);
    preencher(tela->aba_concordancia, "termo", "gato");
    preencher(tela->aba_concordancia, "janela", "3");
    tela->aba_concordancia->botao_executar->click();
    // Each stage must end before the next tab's button is clicked: the buttons are disabled
    // meanwhile, and click() on a disabled button does nothing.
    esperar(*tela);
    tela->aba_concordancia->tabela->setCurrentIndex(tela->aba_concordancia->tabela->model()->index(2, 3));
    preencher(tela->aba_colocacoes, "termo", "gato");
    preencher(tela->aba_colocacoes, "min-freq", "1");
    tela->aba_colocacoes->botao_executar->click();
    esperar(*tela);
    preencher(tela->aba_palavras_chave, "grupo", "video_id");
    preencher(tela->aba_palavras_chave, "alvo", "B");
    preencher(tela->aba_palavras_chave, "min-freq", "1");
    tela->aba_palavras_chave->botao_executar->click();
    esperar(*tela);

    auto* rolagem = tela->findChild<QScrollArea*>();
    // Names follow the order of the tabs in abas_leitura, since the loop uses one index for both.
    const char* nomes[] = {"janela_leitura_concordancia", "janela_leitura_colocacoes", "janela_leitura_palavras_chave"};
    for (int aba = 0; aba < 3; ++aba) {
      tela->abas_leitura->setCurrentIndex(aba);
      // Finds the top of the tabs in the scrolled content's coordinates and leaves 40 pixels above
      // it: a top at 600 scrolls to 560. The scroll bar clamps values out of range. The wait that
      // follows lets layout and painting catch up before the capture.
      rolagem->verticalScrollBar()->setValue(tela->abas_leitura->mapTo(rolagem->widget(), QPoint(0, 0)).y() - 40);
      QTest::qWait(50);
      const fs::path arquivo = capturar(&janela, nomes[aba]);
      conferir_imagem(arquivo, {1280, 800});
      qInfo("captura: %s", arquivo.c_str());
    }
    // The node and both contexts keep their contrast on a dark desktop.
    tela->abas_leitura->setCurrentIndex(0);
    // The palette belongs to the whole application, so a copy is kept and put back as soon as the
    // capture is taken, before the image is checked.
    const QPalette clara = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    QTest::qWait(50);
    const fs::path escura = capturar(&janela, "janela_leitura_concordancia_escura");
    QApplication::setPalette(clara);
    conferir_imagem(escura, {1280, 800});
    qInfo("captura: %s", escura.c_str());
  }

 private:
  // Headers carry the stored column name beside their readable title.
  static QString celula_do_navegador(QTableWidget* t, int linha, const char* coluna) {
    for (int c = 0; c < t->columnCount(); ++c)
      if (t->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == QString(coluna))
        return t->item(linha, c)->text();
    return {};
  }

  // Held for the length of a test: tests queue dialog answers in it and read back the boxes that
  // were opened. The next init() replaces it.
  std::shared_ptr<DialogosRoteiro> roteiro;
};

CORVELA_UI_TEST_MAIN(TesteLeituraEmContexto)
#include "test_analise_exploratoria_leitura.moc"
