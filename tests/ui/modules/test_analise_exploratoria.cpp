// The exploratory analysis screen: the active dataset loaded before a run,
// an outside file with and without a project, the summary and its stored
// result, the charts of the most frequent terms and n-grams (their data,
// their palette, the saved picture), refused fields, and a large corpus
// analysed while the window keeps responding.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/json_text.h"
#include "components/grafico_frequencias.h"
#include "components/seletor_coluna.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/analise_exploratoria.h"
#include "modules/analise_exploratoria_tabelas.h"
#include "projetos_teste.h"
#include "services/corpus/stopwords_pt.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Closing paragraph of every successful summary; resumo_esperado appends it.
const char* const AVISO_FINAL =
    "As frequências são descritivas; não constituem evocações nem interpretação automática.";

// Known counts once "de" and "a" are stopwords: gato 3, cão 2, then peixe, tema, ave once each.
const char* const TEXTOS[] = {"Gato de gato cão", "a gato peixe cão #tema", "ave"};

// A single "texto" column. The record_id seen in later tests is added when a table is imported
// into a project.
RecordTable corpus_conhecido() {
  RecordTable tabela;
  std::vector<Value> textos;
  for (const char* texto : TEXTOS) textos.emplace_back(texto);
  tabela.set_column("texto", textos);
  return tabela;
}

// The imported table becomes the project's active dataset, which the tests then analyse without
// choosing a file.
std::shared_ptr<ProjectStore> projeto_conhecido() {
  auto projeto = criar_projeto("Exploratória");
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  projeto->importar_dataframe(corpus_conhecido(), "comentarios", opcoes);
  return projeto;
}

// Writes one text per line without quoting, so TEXTOS must stay free of commas, quotes and line
// breaks. The stream closes on return, before a screen opens the file.
fs::path csv_conhecido() {
  const fs::path arquivo = nova_pasta("csv") / "corpus.csv";
  std::ofstream saida(arquivo);
  saida << "texto\n";
  for (const char* texto : TEXTOS) saida << texto << "\n";
  return arquivo;
}

// Processes events while waiting, which lets a worker's result reach the screen. After 60 seconds
// the check fails, but it returns from this helper only and the test continues.
void esperar(const AnaliseExploratoria& tela) { QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 60000); }

// The bars as the chart holds them, top to bottom: (item, count).
std::vector<std::pair<QString, qreal>> barras(const GraficoFrequencias* grafico) {
  std::vector<std::pair<QString, qreal>> saida;
  const auto series = grafico->grafico()->series();
  // An empty result means that no single-series bar chart was drawn; the refused-field tests rely
  // on this to show that nothing was plotted.
  if (series.size() != 1) return saida;
  auto* serie = qobject_cast<QHorizontalBarSeries*>(series.front());
  // value(0) gives null when the chart has no vertical axis, and the cast passes that null on to
  // the check below.
  auto* eixo = qobject_cast<QBarCategoryAxis*>(grafico->grafico()->axes(Qt::Vertical).value(0));
  if (!serie || !eixo || serie->count() != 1) return saida;
  const QBarSet* conjunto = serie->barSets().front();
  // Categories run bottom-up.
  for (int i = conjunto->count() - 1; i >= 0; --i) saida.emplace_back(eixo->at(i), conjunto->at(i));
  return saida;
}

// Lets a test write the expected bars as plain UTF-8 literals, in the same top-to-bottom order
// that barras returns.
std::vector<std::pair<QString, qreal>> esperadas(std::initializer_list<std::pair<const char*, qreal>> itens) {
  std::vector<std::pair<QString, qreal>> saida;
  for (const auto& [item, n] : itens) saida.emplace_back(QString::fromUtf8(item), n);
  return saida;
}

// Collects files in "reports" whose name starts with the prefix: rfind with position 0 can match
// only at the beginning. Directory order is unspecified, so with more than one result only the
// number of files should be compared. The folder has to exist, or the iterator throws.
std::vector<fs::path> resultados_gravados(const ProjectStore& projeto) {
  std::vector<fs::path> arquivos;
  for (const auto& entrada : fs::directory_iterator(projeto.root() / "reports"))
    if (entrada.path().filename().string().rfind("analise_exploratoria_", 0) == 0) arquivos.push_back(entrada.path());
  return arquivos;
}

// Builds the summary in the order of the result box: counts, the line naming the recorded file,
// closing notice. An empty registro stands for a run without a project and leaves its line out.
QString resumo_esperado(const char* contagens, const QString& registro) {
  QString texto = QString::fromUtf8(contagens);
  if (!registro.isEmpty()) texto += QString::fromUtf8("\n\nResultado registrado em: ") + registro;
  return texto + "\n\n" + QString::fromUtf8(AVISO_FINAL);
}

// The counts for TEXTOS without "de" and "a": 3 tokens remain in the first text, 4 in the second
// and 1 in the third, which makes 8. Terms with equal counts follow their first appearance.
const char* const CONTAGENS =
    "Documentos: 3\nTokens: 8\n\nTermos mais frequentes:\n- gato: 3\n- cão: 2\n- peixe: 1\n- tema: 1\n- ave: 1";

// The application's palette for one scope, restored even when a check fails.
struct PaletaTemporaria {
  // The member initialiser of anterior runs before this body, so the old palette is already saved
  // when the new one is applied.
  explicit PaletaTemporaria(const QPalette& paleta) { QApplication::setPalette(paleta); }
  ~PaletaTemporaria() { QApplication::setPalette(anterior); }
  // A copy would restore the palette a second time, at the end of its own scope.
  PaletaTemporaria(const PaletaTemporaria&) = delete;
  PaletaTemporaria& operator=(const PaletaTemporaria&) = delete;
  QPalette anterior = QApplication::palette();
};

// Comments like the ones a study collects, for pictures with full charts.
const char* const COMENTARIOS[] = {
    "O calor deste verão está insuportável, nunca vi tanto calor na cidade",
    "A chuva voltou e a cidade alagou de novo, a prefeitura precisa agir",
    "Mudança climática é real, os dados mostram o aumento da temperatura",
    "Na minha cidade o verão está mais quente a cada ano 🔥",
    "A prefeitura plantou árvores e o calor diminuiu no bairro",
    "Os dados de temperatura do instituto mostram recordes de calor",
    "Mudança climática afeta a chuva, a seca e a vida no campo",
    "Sem chuva a represa secou e a cidade ficou sem água",
    "O instituto publicou os dados da seca no campo",
    "Mais árvores, menos calor: a cidade agradece #clima",
};

// These texts hold more distinct terms than a chart can show, so the captures get full charts of
// 20 bars.
std::shared_ptr<ProjectStore> projeto_com_comentarios() {
  auto projeto = criar_projeto("Comentários sobre clima");
  RecordTable tabela;
  std::vector<Value> textos;
  for (const char* texto : COMENTARIOS) textos.emplace_back(texto);
  tabela.set_column("texto", textos);
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  projeto->importar_dataframe(tabela, "comentarios", opcoes);
  return projeto;
}

}  // namespace

// Most tests follow one path: build a small project, fill in the fields of the screen, click, wait
// with esperar, then compare the summary, the bars and the files in "reports". The expected
// numbers come from the few texts above, so changing one of those means recounting CONTAGENS and
// the bar lists. Boxes and file choosers are answered by roteiro.
class TesteAnaliseExploratoria : public QObject {
  Q_OBJECT

 private slots:
  // A new script before each test, so box counts start at zero and no queued path is left over.
  void init() { roteiro = DialogosRoteiro::instalar(); }

  void no_projeto_carrega_o_dataset_ativo_resume_desenha_e_registra() {
    auto projeto = projeto_conhecido();
    // Kept to show later that the result was recorded against this dataset and that the analysis
    // didn't replace it.
    const std::string ativo = projeto->active_dataset_id();
    AnaliseExploratoria tela(nullptr, projeto);
    // There is no chart to save until a run has succeeded.
    QVERIFY(!tela.botao_salvar_grafico->isEnabled());
    // The field starts with the built-in Portuguese list, which the researcher may edit.
    QCOMPARE(tela.stopwords->text(), QString::fromStdString(stopwords_pt_br_em_texto()));
    // The surrounding spaces have to be ignored when the column is looked up.
    tela.coluna->setEditText(" texto ");
    tela.stopwords->setText(" ,de,,a");
    tela.botao_executar->click();
    // The click only starts the work; the result arrives later through the event loop.
    QVERIFY(tela.operacao_ativa());
    QVERIFY(!tela.botao_executar->isEnabled());
    esperar(tela);

    QCOMPARE(roteiro->caixas.size(), size_t(0));
    QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo: 3 registros"));
    QCOMPARE(tela.dataset_origem_id(), std::optional<std::string>(ativo));
    QVERIFY(tela.corpus().empty());  // of the dataset, only the analysed column was read, on the worker
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Análise exploratória concluída"));
    const auto arquivos = resultados_gravados(*projeto);
    // Checked before arquivos[0] is used in the next comparison.
    QCOMPARE(arquivos.size(), size_t(1));
    QCOMPARE(tela.caixa->toPlainText(), resumo_esperado(CONTAGENS, QString::fromStdString(arquivos[0].string())));

    // Peixe, tema and ave tie at 1 and keep the order in which they appear in the texts. The hash
    // sign of "#tema" is not part of the term.
    QCOMPARE(barras(tela.grafico_termos), esperadas({{"gato", 3}, {"cão", 2}, {"peixe", 1}, {"tema", 1}, {"ave", 1}}));
    QCOMPARE(tela.grafico_ngramas->grafico()->title(), QString::fromUtf8("Bigramas mais frequentes"));
    // Stopwords leave before the pairs are formed, so "Gato de gato" yields "gato gato". Pairs
    // don't cross from one text to the next, and "ave", alone in its text, yields none.
    QCOMPARE(barras(tela.grafico_ngramas),
             esperadas({{"gato gato", 1}, {"gato cão", 1}, {"gato peixe", 1}, {"peixe cão", 1}, {"cão tema", 1}}));
    QVERIFY(tela.botao_salvar_grafico->isEnabled());

    // The stopword field's empty pieces are dropped; the result is recorded for the active dataset.
    std::ifstream entrada(arquivos[0]);
    const Value gravado = ler_json(std::string(std::istreambuf_iterator<char>(entrada), {}));
    // The recorded list is sorted: the field had "de" before "a", and the file has them the other
    // way round.
    QCOMPARE(json_armazenado(gravado.as_object().get("parametros").as_object().get("stopwords")),
             std::string(R"(["a", "de"])"));
    // The field was edited, so the record names the researcher's list as the source of the
    // stopwords.
    QCOMPARE(gravado.as_object().get("parametros").as_object().get("origem_stopwords"), Value("lista do pesquisador"));
    const auto eventos = projeto->eventos();
    QCOMPARE(eventos.back().get("event").as_text(), std::string("análise exploratória"));
    // The event must refer to the dataset that was analysed.
    QCOMPARE(eventos.back().get("dataset_id").as_text(), ativo);
    QCOMPARE(projeto->active_dataset_id(), ativo);

    // A second run redraws both charts: trigrams now, and no stopwords.
    tela.ngram->setText("3");
    // An empty field means no stopwords at all; it must not bring the built-in list back.
    tela.stopwords->clear();
    tela.botao_executar->click();
    esperar(tela);
    // "De" and "a" now count as terms. With one occurrence each they enter among the ties, again
    // by first appearance.
    QCOMPARE(barras(tela.grafico_termos),
             esperadas({{"gato", 3}, {"cão", 2}, {"de", 1}, {"a", 1}, {"peixe", 1}, {"tema", 1}, {"ave", 1}}));
    QCOMPARE(tela.grafico_ngramas->grafico()->title(), QString::fromUtf8("Trigramas mais frequentes"));
    // A text of n words gives n - 2 trigrams: two from the four words of the first text, three
    // from the five of the second and none from "ave".
    QCOMPARE(barras(tela.grafico_ngramas), esperadas({{"gato de gato", 1},
                                                      {"de gato cão", 1},
                                                      {"a gato peixe", 1},
                                                      {"gato peixe cão", 1},
                                                      {"peixe cão tema", 1}}));
    // The second run adds a file of its own and leaves the first in place.
    QCOMPARE(resultados_gravados(*projeto).size(), size_t(2));
  }

  void os_graficos_mostram_no_maximo_vinte_itens() {
    RecordTable tabela;
    std::vector<Value> textos;
    // Word k appears 30 - k times, so the order is known.
    for (int k = 0; k < 25; ++k)
      for (int vez = 0; vez < 30 - k; ++vez) textos.emplace_back("palavra" + std::to_string(k));
    tabela.set_column("texto", textos);
    const fs::path arquivo = nova_pasta("csv") / "vinte.csv";
    {
      // The inner block closes the stream, so the file is complete before the screen reads it.
      std::ofstream saida(arquivo);
      saida << "texto\n";
      for (const Value& texto : textos) saida << texto.as_text() << "\n";
    }
    // Queued before selecionar_corpus, which takes its path from the scripted chooser.
    roteiro->caminhos.push_back(QString::fromStdString(arquivo.string()));
    AnaliseExploratoria tela(nullptr, nullptr);
    tela.selecionar_corpus();
    esperar(tela);
    tela.coluna->setEditText("texto");
    // With n = 1 an n-gram is a single term, so the two charts must come out identical.
    tela.ngram->setText("1");
    tela.botao_executar->click();
    esperar(tela);
    const auto termos = barras(tela.grafico_termos);
    // Twenty-five distinct words went in; five are cut.
    QCOMPARE(termos.size(), size_t(20));
    QCOMPARE(termos.front(), std::make_pair(QString("palavra0"), qreal(30)));
    // The twentieth bar is word 19, said 30 - 19 = 11 times. Words 20 to 24, said 10 to 6 times,
    // are the ones left out.
    QCOMPARE(termos.back(), std::make_pair(QString("palavra19"), qreal(11)));
    QCOMPARE(barras(tela.grafico_ngramas), termos);
    QCOMPARE(tela.grafico_ngramas->grafico()->title(), QString::fromUtf8("Unigramas mais frequentes"));
  }

  void arquivo_escolhido_com_e_sem_projeto() {
    // Without a project: nothing is stored and the summary has no record line.
    roteiro->caminhos.push_back(QString::fromStdString(csv_conhecido().string()));
    AnaliseExploratoria avulsa(nullptr, nullptr);
    avulsa.botao_selecionar->click();
    esperar(avulsa);
    QCOMPARE(avulsa.rotulo_fonte->text(), QString::fromUtf8("Arquivo carregado: corpus.csv (3 registros)"));
    // Without a project there is no stored dataset to name as the origin.
    QVERIFY(!avulsa.dataset_origem_id());
    avulsa.coluna->setEditText("texto");
    avulsa.stopwords->setText("de, a");
    avulsa.botao_executar->click();
    esperar(avulsa);
    // Same counts as in the project test: where the texts come from must not change the analysis.
    QCOMPARE(avulsa.caixa->toPlainText(), resumo_esperado(CONTAGENS, {}));

    // In a project the file becomes a dataset of this stage, and the result is recorded against it.
    auto projeto = projeto_conhecido();
    const std::string anterior = projeto->active_dataset_id();
    roteiro->caminhos.push_back(QString::fromStdString(csv_conhecido().string()));
    AnaliseExploratoria tela(nullptr, projeto);
    tela.botao_selecionar->click();
    esperar(tela);
    QVERIFY(tela.dataset_origem_id());
    // The file became a new dataset and did not reuse the one imported before.
    QVERIFY(*tela.dataset_origem_id() != anterior);
    // The CSV has only "texto", so record_id was added on import, and it comes first.
    QCOMPARE(tela.corpus().column_names().front(), std::string("record_id"));
    // Stays false if no dataset with the origin's id is found, so a missing dataset fails the
    // check as surely as a wrong stage does.
    bool da_etapa = false;
    for (const Object& dataset : projeto->datasets())
      if (dataset.get("dataset_id").as_text() == *tela.dataset_origem_id())
        da_etapa = dataset.get("stage").as_text() == "análise exploratória";
    QVERIFY(da_etapa);
    tela.coluna->setEditText("texto");
    tela.botao_executar->click();
    esperar(tela);
    // The result belongs to the chosen file's dataset, not to the one the project started with.
    QCOMPARE(projeto->eventos().back().get("dataset_id").as_text(), *tela.dataset_origem_id());
    QCOMPARE(roteiro->quantas("erro") + roteiro->quantas("info"), 0);
  }

  // Qt Test runs this first and then calls the function of the same name without "_data" once per
  // row. The column names here must match the names and types in its QFETCH lines.
  void campos_recusados_falham_sem_mudar_o_resultado_data() {
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("ngram");
    QTest::addColumn<QString>("frequencia");
    QTest::addColumn<QString>("mensagem");
    // "0" and "-1" are whole numbers, so they pass the parsing and fall on the limits check, which
    // has one message for both fields. "dois" and "1.5" fail earlier, with a message naming the
    // field.
    QTest::newRow("n-grama zero") << "texto"
                                  << "0"
                                  << "1" << QString::fromUtf8("Os limites da análise devem ser positivos.");
    QTest::newRow("frequência negativa") << "texto"
                                         << "2"
                                         << "-1" << QString::fromUtf8("Os limites da análise devem ser positivos.");
    QTest::newRow("n-grama com letras") << "texto"
                                        << "dois"
                                        << "1"
                                        << QString::fromUtf8("O campo N do n-grama deve conter um número inteiro.");
    QTest::newRow("frequência fracionária")
        << "texto"
        << "2"
        << "1.5" << QString::fromUtf8("O campo Frequência mínima deve conter um número inteiro.");
  }

  // The column field offers the dataset's columns by title and refuses any other name with the list.
  void coluna_escolhida_entre_as_do_dataset() {
    auto projeto = projeto_conhecido();
    AnaliseExploratoria tela(nullptr, projeto);
    QCOMPARE(tela.coluna->currentText(), QString("Texto"));
    // The field shows the title "Texto" but hands the analysis the stored name.
    QCOMPARE(tela.coluna->coluna_escolhida(), std::string("texto"));
    QVERIFY(tela.coluna->findText(QString::fromUtf8("Identificador do registro")) >= 0);
    // One blank name and one that resembles a real column without matching it.
    for (const char* digitado : {"  ", "texto_limpo"}) {
      // Emptied on each pass, so the count of one error refers to the current name alone.
      roteiro->caixas.clear();
      tela.coluna->setEditText(QString::fromUtf8(digitado));
      tela.botao_executar->click();
      esperar(tela);
      QCOMPARE(roteiro->quantas("erro"), 1);
      QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Análise não realizada"));
      const QString mensagem = roteiro->ultima("erro").texto;
      QVERIFY2(mensagem.contains(QString::fromUtf8("Colunas válidas: ")) &&
                   mensagem.contains(QString::fromUtf8("Texto (texto)")) &&
                   mensagem.contains(QString::fromUtf8("Identificador do registro (record_id)")),
               qPrintable(mensagem));
      // The refused text stays in the field for correction, trimmed: the two spaces become an
      // empty string.
      QCOMPARE(tela.coluna->currentText(), QString::fromUtf8(digitado).trimmed());
      QVERIFY(resultados_gravados(*projeto).empty());
    }
    // The last pass of the loop used "texto_limpo", so the last error is the one naming it.
    QVERIFY(
        roteiro->ultima("erro").texto.startsWith(QString::fromUtf8("A coluna \"texto_limpo\" não existe no dataset.")));
    // The stored name or the readable title, in any case, names the same column.
    tela.coluna->setEditText(QString::fromUtf8("identificador do registro"));
    // The typed title is resolved directly by the field, without a run.
    QCOMPARE(tela.coluna->coluna_escolhida(), std::string("record_id"));
    tela.coluna->setEditText("TEXTO");
    tela.botao_executar->click();
    esperar(tela);
    // This one file is from the accepted run; the refused names left none.
    QCOMPARE(resultados_gravados(*projeto).size(), size_t(1));
  }

  void campos_recusados_falham_sem_mudar_o_resultado() {
    QFETCH(QString, coluna);
    QFETCH(QString, ngram);
    QFETCH(QString, frequencia);
    QFETCH(QString, mensagem);
    auto projeto = projeto_conhecido();
    AnaliseExploratoria tela(nullptr, projeto);
    tela.coluna->setEditText(coluna);
    tela.ngram->setText(ngram);
    tela.frequencia_minima->setText(frequencia);
    tela.botao_executar->click();
    esperar(tela);
    // One mistake, one box: a refused field must not be reported twice.
    QCOMPARE(roteiro->quantas("erro"), 1);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Análise não realizada"));
    QCOMPARE(roteiro->ultima("erro").texto, mensagem);
    QCOMPARE(status_de(tela), QString::fromUtf8("⚠ ") + mensagem);
    // The box still has its initial text, so a failed run shows no partial result.
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Os resultados da etapa aparecerão aqui."));
    QVERIFY(barras(tela.grafico_termos).empty());
    QVERIFY(!tela.botao_salvar_grafico->isEnabled());
    // Enabled again after the failure, so the field can be corrected and the analysis repeated.
    QVERIFY(tela.botao_executar->isEnabled());
    QVERIFY(resultados_gravados(*projeto).empty());
  }

  void a_demonstracao_recusa_o_registro_e_nao_deixa_arquivo() {
    auto projeto = projeto_conhecido();
    // Marked only after the import: once a project is a demonstration it refuses changes, and
    // there would be no dataset to analyse.
    projeto->marcar_demonstracao(true);
    AnaliseExploratoria tela(nullptr, projeto);
    tela.coluna->setEditText("texto");
    tela.botao_executar->click();
    esperar(tela);
    const QString mensagem =
        QString::fromUtf8("A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados.");
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Análise não realizada"));
    QCOMPARE(roteiro->ultima("erro").texto, mensagem);
    QCOMPARE(status_de(tela), QString::fromUtf8("⚠ ") + mensagem);
    // The refusal must leave nothing behind in "reports", not even a file that no event refers to.
    QVERIFY(resultados_gravados(*projeto).empty());
    // A result that can't be recorded isn't shown either.
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Os resultados da etapa aparecerão aqui."));
  }

  void sem_dataset_ativo_avisa_e_a_analise_nao_encontra_a_coluna() {
    auto projeto = criar_projeto("Vazio");
    AnaliseExploratoria tela(nullptr, projeto);
    // Nothing was ever imported, so loading the active dataset ends in a notice and not in an
    // error.
    tela.botao_dataset_ativo->click();
    esperar(tela);
    QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Dataset ativo"));
    QCOMPARE(roteiro->ultima("info").texto, QString::fromUtf8("Ainda não há dataset ativo com registros."));
    // The source label keeps its initial text, because nothing was loaded.
    QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo ou corpus externo não selecionado"));

    tela.coluna->setEditText("texto");
    tela.botao_executar->click();
    esperar(tela);
    // The run tries to load the active dataset again, which brings the same notice a second time
    // before the analysis fails for want of the column.
    QCOMPARE(roteiro->quantas("info"), 2);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Análise não realizada"));
    QCOMPARE(roteiro->ultima("erro").texto, QString::fromUtf8("A coluna de texto 'texto' não existe no corpus."));
  }

  void arquivo_ilegivel_e_recusado() {
    const fs::path arquivo = nova_pasta("csv") / "sem_texto.xlsx";
    // Plain text under a spreadsheet extension. The temporary stream is destroyed at the end of
    // this statement, so the file is on disk before the button is clicked.
    std::ofstream(arquivo) << "isto não é uma planilha";
    roteiro->caminhos.push_back(QString::fromStdString(arquivo.string()));
    AnaliseExploratoria tela(nullptr, criar_projeto("Ilegível"));
    tela.botao_selecionar->click();
    esperar(tela);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Corpus inválido"));
    // The wording of the reason isn't fixed here; it only has to exist.
    QVERIFY(!roteiro->ultima("erro").texto.isEmpty());
    QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo ou corpus externo não selecionado"));
    QVERIFY(tela.corpus().empty());
  }

  void grafico_salvo_em_png() {
    auto projeto = projeto_conhecido();
    AnaliseExploratoria tela(nullptr, projeto);
    tela.coluna->setEditText("texto");
    tela.botao_executar->click();
    esperar(tela);

    // The name is given without an extension, to check that the picture is saved as
    // "frequencias.png".
    const fs::path destino = nova_pasta("graficos") / "frequencias";
    roteiro->caminhos.push_back(QString::fromStdString(destino.string()));
    tela.botao_salvar_grafico->click();
    // Saving is an operation of the screen too, so the file is looked for only once the screen is
    // idle.
    esperar(tela);
    const Caixa pedido = roteiro->ultima("salvar_arquivo");
    QCOMPARE(pedido.titulo, QString::fromUtf8("Salvar gráfico"));
    // The chooser opens with a suggested name inside the project's "reports" folder.
    QCOMPARE(pedido.texto, QString::fromStdString((projeto->root() / "reports" / "grafico_frequencias.png").string()));
    // replace_extension changes the path it is called on, so it works on a copy of destino.
    const fs::path salvo = fs::path(destino).replace_extension(".png");
    QVERIFY(fs::exists(salvo));
    // A size floor in bytes, so an almost empty picture doesn't pass as a chart.
    QVERIFY(fs::file_size(salvo) > 20000);
    conferir_imagem(salvo, {1200, 1280});
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Gráfico salvo em ") + QString::fromStdString(salvo.string()));

    // The project's own files are never overwritten by a picture.
    const fs::path banco = projeto->root() / "project.sqlite";
    // The size is taken before the attempt, so the refusal can be shown to have left the database
    // as large as it was.
    const auto tamanho_banco = fs::file_size(banco);
    roteiro->caminhos.push_back(QString::fromStdString(banco.string()));
    tela.botao_salvar_grafico->click();
    esperar(tela);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Gráfico não salvo"));
    QCOMPARE(fs::file_size(banco), tamanho_banco);
    QVERIFY(status_de(tela).startsWith(QString::fromUtf8("⚠ ")));

    // A cancelled dialog writes nothing.
    const int erros = roteiro->quantas("erro");
    tela.botao_salvar_grafico->click();
    QCOMPARE(roteiro->quantas("erro"), erros);
  }

  void graficos_seguem_a_paleta_da_area_de_trabalho() {
    AnaliseExploratoria tela(nullptr, nullptr);
    // Applied after the screen was built, so the charts have to react to a palette change and not
    // merely read the palette once at construction.
    const PaletaTemporaria escura(paleta_escura());
    for (GraficoFrequencias* grafico : {tela.grafico_termos, tela.grafico_ngramas}) {
      // Polled, because the change may reach the chart only after events are processed. The checks
      // that follow rely on this wait.
      QTRY_COMPARE(grafico->grafico()->backgroundBrush().color(), paleta_escura().color(QPalette::Base));
      QChart* chart = grafico->grafico();
      QCOMPARE(chart->titleBrush().color(), paleta_escura().color(QPalette::Text));
      for (QAbstractAxis* eixo : chart->axes()) QCOMPARE(eixo->labelsColor(), paleta_escura().color(QPalette::Text));
    }
  }

  void a_janela_responde_durante_a_analise_de_300_mil_registros() {
    auto projeto = projeto_com_registros("Grande", 300000);
    AnaliseExploratoria tela(nullptr, projeto);
    tela.coluna->setEditText("texto");
    int disparos = 0;
    QTimer relogio;
    // The timer runs in the window's thread and fires only while its event loop is turning. A
    // blocked loop doesn't save up missed shots, so the count measures how responsive the window
    // stayed.
    relogio.setInterval(10);
    connect(&relogio, &QTimer::timeout, this, [&] {
      // Counts only shots that fall within the operation, leaving out those before the click and
      // after the end.
      if (tela.operacao_ativa()) ++disparos;
    });
    relogio.start();
    tela.botao_executar->click();
    QVERIFY(tela.operacao_ativa());
    // The wait itself turns the event loop, so the timer can fire while the analysis is running
    // elsewhere.
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 180000);
    relogio.stop();
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Análise exploratória concluída"));
    QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo: 300000 registros"));
    qInfo("disparos do relógio durante a etapa: %d", disparos);
    // Twenty shots at 10 ms amount to roughly a fifth of a second of live event loop. An analysis
    // run in the window's own thread would give almost none.
    QVERIFY2(disparos >= 20, qPrintable(QString("disparos: %1").arg(disparos)));
  }

  void cada_tabela_do_resultado_numa_aba_ordenavel_e_exportavel() {
    auto projeto = projeto_conhecido();
    AnaliseExploratoria tela(nullptr, projeto);
    tela.coluna->setEditText("texto");
    tela.stopwords->setText("de, a");
    tela.botao_executar->click();
    esperar(tela);
    TabelasDoResultado* tabelas = tela.tabelas_resultado;
    QCOMPARE(tabelas->abas->count(), 11);
    QCOMPARE(tabelas->abas->tabText(0), QString::fromUtf8("Termos"));
    // Tables are looked up by key, not by tab position.
    QTableView* termos = tabelas->vista("frequencias");
    // One row per distinct term: gato, cão, peixe, tema and ave.
    QCOMPARE(termos->model()->rowCount(), 5);
    QCOMPARE(termos->model()->index(0, 0).data().toString(), QString("gato"));
    // A header click sorts: the frequency column ascending puts a word of frequency 1 first.
    termos->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    QCOMPARE(termos->model()->index(0, 1).data().toInt(), 1);
    QCOMPARE(tabelas->vista("descritivos")->model()->rowCount() > 0, true);

    // The export writes the table of the current tab, so the tab is chosen before the button is
    // clicked.
    tabelas->abas->setCurrentWidget(tabelas->vista("hapax"));
    const fs::path destino = nova_pasta("tabelas") / "hapax.csv";
    roteiro->caminhos.push_back(QString::fromStdString(destino.string()));
    tabelas->botao_exportar->click();
    esperar(tela);
    QVERIFY(fs::exists(destino));
    std::ifstream entrada(destino);
    const std::string csv(std::istreambuf_iterator<char>(entrada), {});
    // Peixe occurs once in the corpus and so belongs in this table.
    QVERIFY2(csv.find("peixe") != std::string::npos, csv.c_str());
    QVERIFY2(csv.find("gato") == std::string::npos, csv.c_str());  // said three times: no hapax
  }

  void capturas_depois_de_uma_execucao_e_caminho_para_a_classificacao() {
    auto projeto = projeto_com_comentarios();
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("AnaliseExploratoria");
    auto* tela = qobject_cast<AnaliseExploratoria*>(janela.instancia("AnaliseExploratoria"));
    QVERIFY(tela);
    tela->coluna->setEditText("texto");
    // An explicit list replaces the built-in one, so the terms in the pictures don't change with
    // it.
    tela->stopwords->setText("a, o, os, de, da, do, e, na, no, sem");
    tela->botao_executar->click();
    esperar(*tela);
    // The charts are full, so the captures show them at their densest.
    QCOMPARE(barras(tela->grafico_termos).size(), size_t(20));
    auto* rolagem = tela->findChild<QScrollArea*>();
    const fs::path campos = capturar(&janela, "janela_analise_exploratoria_campos");
    conferir_imagem(campos, {1280, 800});
    qInfo("captura: %s", campos.c_str());
    // The result box and the charts below it.
    rolagem->verticalScrollBar()->setValue(tela->caixa->mapTo(rolagem->widget(), QPoint(0, 0)).y() - 8);
    QTest::qWait(50);
    const fs::path clara = capturar(&janela, "janela_analise_exploratoria");
    conferir_imagem(clara, {1280, 800});
    qInfo("captura: %s", clara.c_str());
    // Every table of the result, a tab each.
    tela->tabelas_resultado->abas->setCurrentIndex(5);
    // The position is computed anew, because the tables sit at another height in the content.
    rolagem->verticalScrollBar()->setValue(tela->tabelas_resultado->mapTo(rolagem->widget(), QPoint(0, 0)).y() - 8);
    QTest::qWait(50);
    for (bool escura : {false, true}) {
      // Left empty on the light pass. On the dark pass the palette is built in place, as the type
      // can't be copied, and the end of the iteration restores the light one.
      std::optional<PaletaTemporaria> paleta;
      if (escura) paleta.emplace(paleta_escura());
      // The palette change needs a turn of the event loop to be painted before the capture.
      QTest::qWait(50);
      const fs::path tabelas = capturar(
          &janela, escura ? "janela_analise_exploratoria_tabelas_escura" : "janela_analise_exploratoria_tabelas");
      conferir_imagem(tabelas, {1280, 800});
      qInfo("captura: %s", tabelas.c_str());
    }

    // The saved picture beside the captures, to be looked at too.
    const fs::path grafico = fs::path(CORVELA_BUILD_DIR) / "capturas" / "grafico_frequencias_salvo.png";
    // Queued for the save dialog, which is how the picture ends up in the captures folder and not
    // in the project.
    roteiro->caminhos.push_back(QString::fromStdString(grafico.string()));
    tela->botao_salvar_grafico->click();
    esperar(*tela);
    conferir_imagem(grafico, {1200, 1280});

    {
      // Limited to this block, so the light palette is back before the navigation checks.
      const PaletaTemporaria paleta(paleta_escura());
      QTest::qWait(50);
      const fs::path escura = capturar(&janela, "janela_analise_exploratoria_escura");
      conferir_imagem(escura, {1280, 800});
      qInfo("captura: %s", escura.c_str());
    }

    // Skipping the stage leads to the same next screen as finishing it.
    tela->botao_pular->click();
    QCOMPARE(janela.tela_atual(), QString("Classificacao"));
    janela.mostrar("AnaliseExploratoria");
    // The pointer taken at the start is used again: coming back to the screen is expected to show
    // the same instance, not a new one.
    tela->botao_continuar->click();
    QCOMPARE(janela.tela_atual(), QString("Classificacao"));
  }

 private:
  // Held by the class and not by each test, because the tests and their _data rows all go through
  // init, which replaces it.
  std::shared_ptr<DialogosRoteiro> roteiro;
};

// Stays after the class: the .moc included next holds the generated code that makes the private
// slots known to Qt Test.
CORVELA_UI_TEST_MAIN(TesteAnaliseExploratoria)
#include "test_analise_exploratoria.moc"
