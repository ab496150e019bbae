// The export screen: the identifying-fields question, the save dialog in
// exports, the record against the dataset exported, and the refusals.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/arquivos.h"
#include "common/celula.h"
#include "common/sqlite.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/exportacao.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Spins the event loop until the running operation ends, for at most 30 seconds. On a timeout the
// macro records the failure and returns from this helper only, so the calling slot goes on to its
// next line.
void esperar(Exportacao& tela) { QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000); }

}  // namespace

// Each slot installs the scripted dialogs before it builds a screen, queues the answers, clicks,
// waits with esperar and only then reads the results. Queued answers are used up in order: with
// caminhos = {a, b}, an import takes a and the export after it takes b. Adding a dialog to the
// screen therefore shifts the answers in every slot that passes through it.
class TesteExportacao : public QObject {
  Q_OBJECT

 private slots:
  // With no project there is no corpus either, so the click must end in a notice before any save
  // dialog opens.
  void formatos_oferecidos_e_corpus_ausente_sem_projeto() {
    auto roteiro = DialogosRoteiro::instalar();
    Exportacao tela(nullptr, nullptr);
    QStringList formatos;
    for (int i = 0; i < tela.formato->count(); ++i) formatos << tela.formato->itemText(i);
    // The labels and their order are both fixed here. Other slots choose a format by its exact
    // label, and setCurrentText on a non-editable combo box ignores a text it does not find, so a
    // renamed label would leave the earlier format selected there.
    QCOMPARE(formatos, QStringList({"Iramuteq", "QDA Miner Lite", "CSV", "Excel", "JSON", "REFI-QDA (.qdpx)",
                                    "REFI-QDA codebook (.qdc)"}));
    QCOMPARE(tela.formato->currentText(), QString("Iramuteq"));
    // The pointer stays null without a project, so code that uses the label has to test it first.
    QVERIFY(!tela.rotulo_fonte);
    tela.botao_exportar->click();
    QCOMPARE(roteiro->ultima("aviso").titulo, QString::fromUtf8("Corpus ausente"));
    QCOMPARE(roteiro->ultima("aviso").texto, QString::fromUtf8("Selecione um corpus antes de exportar."));
    QCOMPARE(roteiro->quantas("salvar_arquivo"), 0);
  }

  // The cells hold only masks such as "[REMOVIDO]", yet the question still appears: it goes by
  // which columns are present, not by what they contain. The scripted "no" must then stop the
  // export before a file or a record exists.
  void corpus_limpo_ainda_pergunta_e_nao_nada_grava() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = criar_projeto("Identificáveis");
    RecordTable limpo;
    // One cell per column makes a one-row table, which is the "1 registros" checked below.
    limpo.set_column("video_id", {Value("v1")});
    limpo.set_column("texto", {Value("texto [USUARIO]")});
    limpo.set_column("texto_original", {Value("[REMOVIDO]")});
    limpo.set_column("autor", {Value("[ANONIMIZADO]")});
    limpo.set_column("comment_id", {Value("c1")});
    projeto->importar_dataframe(limpo, "limpo");
    Exportacao tela(nullptr, projeto);
    roteiro->respostas_sim_nao = {false};
    tela.botao_exportar->click();
    esperar(tela);
    // Declining leaves the status on the dataset's count, with neither a warning nor a success
    // mark.
    QCOMPARE(status_de(tela), QString::fromUtf8("Dataset ativo: 1 registros"));
    QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Campos potencialmente identificáveis"));
    // The fields are listed alphabetically, not in the order the columns were set, and "texto" is
    // not among them.
    QCOMPARE(roteiro->ultima("sim_nao").texto,
             QString::fromUtf8("A exportação contém campos que podem identificar pessoas ou fontes (autor, comment_id, "
                               "texto_original, video_id).\n\nRevise e anonimize antes de compartilhar. Deseja "
                               "continuar mesmo assim?"));
    QCOMPARE(roteiro->quantas("salvar_arquivo"), 0);
    // is_empty throws when the folder does not exist, so this also relies on the project having
    // its exports folder.
    QVERIFY(fs::is_empty(projeto->root() / "exports"));
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM exports"), std::string("0"));
  }

  // The project starts with 5 records and the screen then imports 2 others. The export and its
  // record must both refer to the 2 imported ones.
  void conjunto_importado_na_tela_e_o_registrado() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Exportação", 5);
    Exportacao tela(nullptr, projeto);
    const fs::path csv = nova_pasta("entrada") / "externo.csv";
    escrever_arquivo(csv, "texto,curtidas\nciclovia nova,3\nônibus lotado,1\n");
    const fs::path destino = nova_pasta("saida") / "corpus";
    // The first path answers the import dialog, the second the save dialog.
    roteiro->caminhos = {q(csv), q(destino)};
    tela.botao_importar->click();
    esperar(tela);
    QCOMPARE(status_de(tela), QString::fromUtf8("Conjunto incorporado: 2 registros"));
    // Read only after the wait, because the import changes the active dataset when it finishes.
    // The screen must hold the same id, since that is what the export record will point to.
    const std::string importado = projeto->active_dataset_id();
    QCOMPARE(tela.dataset_origem_id, std::optional(importado));

    tela.formato->setCurrentText("CSV");
    tela.botao_exportar->click();
    esperar(tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    // The imported columns are just "texto" and "curtidas", so nothing is asked, unlike in the
    // slot above.
    QCOMPARE(roteiro->quantas("sim_nao"), 0);
    const Caixa salvar = roteiro->ultima("salvar_arquivo");
    QCOMPARE(salvar.titulo, QString::fromUtf8("Salvar exportação"));
    // For a save dialog the script keeps the starting location in texto, here the project's
    // exports folder.
    QCOMPARE(salvar.texto, q(projeto->root() / "exports"));
    // The chosen name has no extension and the export adds the one of its format: "corpus" becomes
    // "corpus.csv".
    const fs::path escrito = fs::path(destino).concat(".csv");
    QVERIFY(fs::is_regular_file(escrito));
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("2 registros exportados para:\n") + q(escrito));
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Exportação concluída"));
    // A destination outside the project is recorded as "[externo]/" plus the file name, so the
    // folder on the researcher's disk does not enter the database.
    QCOMPARE(consultar(*projeto, "SELECT dataset_id || '|' || format || '|' || path_relative FROM exports"),
             importado + "|CSV|[externo]/corpus.csv");
  }

  // Of the four rows, two have words, one is empty and one is only dots. The message counts all 4
  // as exported and then reports the two left out on separate lines, one for each reason.
  void iramuteq_sem_projeto_conta_os_comentarios_sem_texto_e_sem_letras() {
    auto roteiro = DialogosRoteiro::instalar();
    Exportacao tela(nullptr, nullptr);
    const fs::path csv = nova_pasta("entrada") / "com_vazio.csv";
    // The empty comment is written as a quoted empty cell, so that its line is a record and not a
    // blank line; the import counts it among the 4.
    escrever_arquivo(csv, "texto\nciclovia nova\n\"\"\nônibus lotado\n....\n");
    const fs::path destino = nova_pasta("saida") / "corpus.txt";
    roteiro->caminhos = {q(csv), q(destino)};
    tela.botao_importar->click();
    esperar(tela);
    QCOMPARE(status_de(tela), QString::fromUtf8("Conjunto incorporado: 4 registros"));
    // Without a project nothing is stored, so there is no dataset id to refer to.
    QVERIFY(!tela.dataset_origem_id);
    tela.botao_exportar->click();
    esperar(tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    // There is no exports folder to suggest either, so the dialog gets no starting location.
    QCOMPARE(roteiro->ultima("salvar_arquivo").texto, QString());
    QVERIFY(fs::is_regular_file(destino));
    QCOMPARE(tela.caixa->toPlainText(),
             QString::fromUtf8("4 registros exportados para:\n") + q(destino) +
                 QString::fromUtf8("\n1 comentário(s) sem texto ficaram fora do corpus Iramuteq.\n1 comentário(s) sem "
                                   "letras nem números (só pontuação, símbolos ou emoji) ficaram fora do corpus "
                                   "Iramuteq."));
  }

  void protecao_contra_formulas_nas_tabelas_csv() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = criar_projeto("Fórmulas");
    Exportacao tela(nullptr, projeto);
    QCOMPARE(tela.proteger_formulas->text(), QString::fromUtf8("Proteger contra fórmulas de planilha"));
    QVERIFY(tela.proteger_formulas->isChecked());
    // The option follows the format: it is enabled for "CSV" and "QDA Miner Lite" and disabled for
    // the other three tried here.
    for (const char* formato : {"Iramuteq", "QDA Miner Lite", "CSV", "Excel", "JSON"}) {
      tela.formato->setCurrentText(formato);
      const std::string nome = formato;
      QCOMPARE(tela.proteger_formulas->isEnabled(), nome == "CSV" || nome == "QDA Miner Lite");
    }
    const fs::path csv = nova_pasta("entrada") / "formulas.csv";
    // The doubled quotes are CSV escaping: the import reads a single cell that begins with
    // =HYPERLINK(, the kind of text a spreadsheet would run as a formula.
    escrever_arquivo(csv, "texto\n\"=HYPERLINK(\"\"http://x\"\")\"\n");
    const fs::path protegido = projeto->root() / "exports" / "protegido.csv";
    const fs::path livre = projeto->root() / "exports" / "livre.csv";
    // Four dialogs follow in this order: the import, the protected CSV, the unprotected CSV and
    // the Iramuteq text.
    roteiro->caminhos = {q(csv), q(protegido), q(livre), q(projeto->root() / "exports" / "corpus.txt")};
    tela.botao_importar->click();
    esperar(tela);
    tela.formato->setCurrentText("CSV");
    tela.botao_exportar->click();
    esperar(tela);
    // The same dataset goes out a second time with only this box changed, so the difference
    // between the two files comes from the option alone.
    tela.proteger_formulas->setChecked(false);
    tela.botao_exportar->click();
    esperar(tela);
    // Not offered again by the end of a run in a format it does not apply to.
    tela.formato->setCurrentText("Iramuteq");
    tela.botao_exportar->click();
    esperar(tela);
    QVERIFY(!tela.proteger_formulas->isEnabled());
    QCOMPARE(roteiro->quantas("erro"), 0);
    // Protection puts an apostrophe before the equals sign. The comma and quote in the searched
    // text tie the match to the start of a cell, so an equals sign further inside a text would not
    // satisfy it.
    QVERIFY(ler_arquivo(protegido).find(",\"'=HYPERLINK(") != std::string::npos);
    QVERIFY(ler_arquivo(livre).find(",\"=HYPERLINK(") != std::string::npos);
    // SQLite extracts JSON true and false as 1 and 0. The inner query keeps only the CSV runs in
    // insertion order, so "1,0" means protected first, then unprotected.
    QCOMPARE(consultar(*projeto,
                       "SELECT group_concat(json_extract(parameters_json, '$.proteger_formulas'), ',') FROM "
                       "(SELECT parameters_json FROM exports WHERE format = 'CSV' ORDER BY rowid)"),
             std::string("1,0"));
  }

  void falhas_de_importacao_e_de_escrita() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Falhas", 3);
    Exportacao tela(nullptr, projeto);
    // No file is written under this name, so the import fails on reading it.
    roteiro->caminhos = {q(nova_pasta("x") / "nao_existe.csv")};
    tela.botao_importar->click();
    esperar(tela);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Arquivo inválido"));
    QVERIFY(roteiro->ultima("erro").texto.startsWith(QString::fromUtf8("Não foi possível importar o conjunto.\n\n")));

    // The project's own database is never a destination.
    const auto antes = fs::file_size(projeto->database_path());
    // The "yes" keeps the identifying-fields question from being what stops the run; the refusal
    // has to come from the destination.
    roteiro->respostas_sim_nao = {true};
    roteiro->caminhos = {q(projeto->database_path())};
    tela.formato->setCurrentText("CSV");
    tela.botao_exportar->click();
    esperar(tela);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Exportação não realizada"));
    QVERIFY(status_de(tela).startsWith(QString::fromUtf8("⚠ O arquivo escolhido pertence ao próprio projeto")));
    // An unchanged size shows that the refusal came before the database file was truncated or
    // replaced.
    QCOMPARE(fs::file_size(projeto->database_path()), antes);
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM exports"), std::string("0"));
  }

  void projeto_para_programas_qualitativos() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("QDA", 6);
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Exportacao");
    // The window hands out its screen under a general type; the cast gives null if another screen
    // is registered under this name.
    auto* tela = qobject_cast<Exportacao*>(janela.instancia("Exportacao"));
    QVERIFY(tela);
    const fs::path destino = projeto->root() / "exports" / "estudo";
    roteiro->respostas_sim_nao = {true, true};
    roteiro->caminhos = {q(destino)};
    tela->formato->setCurrentText("REFI-QDA (.qdpx)");
    tela->botao_exportar->click();
    esperar(*tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    // The dialog's filter follows the chosen format, with ";;" separating Qt's filter entries.
    QCOMPARE(roteiro->ultimo_filtro_salvar, QString("Arquivo (*.qdpx);;Todos (*.*)"));
    const fs::path escrito = fs::path(destino).concat(".qdpx");
    QVERIFY(fs::is_regular_file(escrito));
    // Each of the 6 records becomes one source, and a project with nothing coded gives 0 codes and
    // 0 excerpts. Only the start is compared, so further lines may follow.
    QVERIFY(tela->caixa->toPlainText().startsWith(QString::fromUtf8("6 registros exportados para:\n") + q(escrito) +
                                                  QString::fromUtf8("\n6 fontes, 0 códigos, 0 trechos")));
    QCOMPARE(consultar(*projeto, "SELECT format FROM exports"), std::string("REFI-QDA (.qdpx)"));
    QScrollBar* barra = tela->findChild<QScrollArea*>()->verticalScrollBar();
    // Scrolls to the end so that the lower part of the screen is in the picture; the short wait
    // lets it repaint before the capture.
    barra->setValue(barra->maximum());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "exportacao_qdpx"), {1280, 800});
  }

  void capturas_depois_de_exportar() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Exportação", 40);
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Exportacao");
    auto* tela = qobject_cast<Exportacao*>(janela.instancia("Exportacao"));
    QVERIFY(tela);
    roteiro->respostas_sim_nao = {true};
    roteiro->caminhos = {q(projeto->root() / "exports" / "corpus_iramuteq.txt")};
    // No format is chosen, so this exports in the initial one, Iramuteq.
    tela->botao_exportar->click();
    esperar(*tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    QScrollBar* barra = tela->findChild<QScrollArea*>()->verticalScrollBar();
    barra->setValue(barra->maximum());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "exportacao"), {1280, 800});
    // The palette belongs to the whole application, so it is saved here and put back after the
    // dark capture; otherwise later windows would stay dark.
    const QPalette clara = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "exportacao_escura"), {1280, 800});
    QApplication::setPalette(clara);

    // The button acts on the window that holds the screen, which is why this slot opens the full
    // application and not the screen alone.
    botao_com_texto(tela, QString::fromUtf8("Continuar para Relatório Metodológico"))->click();
    QCOMPARE(janela.tela_atual(), QString("Relatorio"));
  }
};

CORVELA_UI_TEST_MAIN(TesteExportacao)
#include "test_exportacao.moc"
