// The cleaning screen as a researcher meets it: a corpus from the project or a
// file, a preview reviewed row by row, and the processing read back from the
// project (dataset, lineage, decision records).
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/arquivos.h"
#include "common/celula.h"
#include "common/sqlite.h"
#include "components/diferenca_texto.h"
#include "components/painel_revisao.h"
#include "components/tabela_registro.h"
#include "dialogos_roteiro.h"
#include "dialogs/editar_sugestao.h"
#include "main_window/corvela_lab_app.h"
#include "modules/tratamento.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// The limit is generous because the same wait also covers the preview and the processing of
// 300,000 rows.
constexpr int ESPERA_MS = 60000;

// `n` comments; every third carries a link, every fifth an e-mail address.
RecordTable comentarios(int n) {
  // The row number decides what a text holds: row 0 has a link and an address, row 3 a link, row 5
  // an address, and rows 1 and 2 neither. One author throughout means that a single pseudonym is
  // expected.
  RecordTable t;
  std::vector<Value> ids, textos;
  for (int i = 0; i < n; ++i) {
    ids.emplace_back("c" + std::to_string(i));
    std::string texto = "comentário " + std::to_string(i);
    if (i % 3 == 0) texto += " veja https://exemplo.org/" + std::to_string(i);
    if (i % 5 == 0) texto += " escreva para a" + std::to_string(i) + "@exemplo.org";
    textos.emplace_back(texto);
  }
  t.set_column("comment_id", ids);
  t.set_column("texto", textos);
  t.set_column("autor", std::vector<Value>(static_cast<size_t>(n), Value("Fulana")));
  return t;
}

std::shared_ptr<ProjectStore> projeto_com(const RecordTable& corpus) {
  auto projeto = criar_projeto("Limpeza");
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  projeto->importar_dataframe(corpus, "comentarios", opcoes);
  return projeto;
}

// Opens the project's database file for each query, so a check reads what was stored and not what
// the screen holds in memory.
Value consultar(ProjectStore& projeto, const std::string& sql) { return Database(projeto.database_path()).scalar(sql); }

// The default condition 1 is true for every row in SQLite, so leaving it out counts the whole
// table. Both strings go into the SQL as they are, so text values need their own quotes.
int64_t contar(ProjectStore& projeto, const std::string& tabela, const std::string& onde = "1") {
  return consultar(projeto, "SELECT COUNT(*) FROM " + tabela + " WHERE " + onde).as_int();
}

// Waits without clicking, because the operations here start in several ways: a button, the
// editor's save, or a direct call.
void esperar(const Tratamento& tela) { QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), ESPERA_MS); }

void carregar_ativo(Tratamento& tela) {
  tela.botao_dataset_ativo->click();
  esperar(tela);
}

// Goes through the selection model so that several rows add up instead of each replacing the one
// before. The numbers are rows of the table as displayed, which differ from corpus rows once it is
// filtered or sorted.
void selecionar(QTableWidget* tabela, std::initializer_list<int> linhas) {
  tabela->clearSelection();
  for (int linha : linhas)
    tabela->selectionModel()->select(tabela->model()->index(linha, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace

class TesteTratamento : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before each test function, so every test starts with no recorded boxes and
  // no answers left over from another.
  void init() { roteiro = DialogosRoteiro::instalar(); }

  void sem_corpus_ou_sem_coluna_texto_previa_e_processamento_recusam() {
    RecordTable sem_texto;
    sem_texto.set_column("comentario", {Value("olá"), Value("tudo bem")});
    auto projeto = projeto_com(sem_texto);
    Tratamento tela(nullptr, projeto);

    // The order of the cases matters: the two that need an empty screen come first, because a
    // corpus once loaded stays for the rest of the loop.
    struct Caso {
      bool carregado;
      QPushButton* botao;
      const char* titulo;
      const char* mensagem;
    };
    const Caso casos[] = {
        {false, tela.botao_previa, "Prévia não criada", "Selecione ou carregue um corpus antes de gerar sugestões."},
        {false, tela.botao_processar, "Não foi possível processar", "Selecione um corpus antes de processar."},
        {true, tela.botao_previa, "Prévia não criada", "A coluna de texto 'texto' não foi encontrada."},
        {true, tela.botao_processar, "Não foi possível processar", "A coluna de texto 'texto' não foi encontrada."},
    };
    for (const Caso& caso : casos) {
      // Loads once, at the third case. The project's only text column is "comentario", so what
      // fails from then on is the search for "texto".
      if (caso.carregado && tela.corpus().empty()) carregar_ativo(tela);
      caso.botao->click();
      esperar(tela);
      QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8(caso.titulo));
      QCOMPARE(roteiro->ultima("erro").texto, QString::fromUtf8(caso.mensagem));
      QCOMPARE(status_de(tela), QString::fromUtf8("⚠ ") + QString::fromUtf8(caso.mensagem));
    }
    QCOMPARE(roteiro->quantas("erro"), 4);
    // The refusals come before the confirmation, so the researcher is not asked about a processing
    // that cannot run.
    QCOMPARE(roteiro->quantas("sim_nao"), 0);
    QVERIFY(!tela.sugestoes());
    QCOMPARE(contar(*projeto, "datasets"), int64_t(1));
  }

  void previa_revisada_linha_a_linha_e_aceita_em_lote() {
    auto projeto = projeto_com(comentarios(800));
    // Kept now because processing makes the derived dataset the active one, and the lineage checks
    // need the source.
    const std::string origem = projeto->active_dataset_id();
    Tratamento tela(nullptr, projeto);
    carregar_ativo(tela);
    QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo: 800 registros"));
    QCOMPARE(status_de(tela), QString::fromUtf8("Dataset ativo carregado"));

    tela.botao_previa->click();
    esperar(tela);
    // Only the rows whose text changes are listed at first, each row 0, 3, 5, 6, … by its record.
    QCOMPARE(tela.tabela->rowCount(), 373);
    // Table row 1 holds corpus row 3, because rows 1 and 2 have nothing to remove. The record
    // identifier ties a displayed row to its record.
    QCOMPARE(tela.tabela->item(1, 0)->text(), QString::fromStdString(_texto(tela.corpus().at(3, "record_id"))));
    QCOMPARE(
        tela.legenda_revisao->text(),
        QString::fromUtf8("Sugestões que mudam o texto: 373 de 800 linhas. As demais não mudam e ficam como estão."));
    tela.mostrar_todas->click();
    // With all rows requested the table stops at 500 of the 800, and the last one shown is corpus
    // row 499. The limit is on display alone, as the caption says.
    QCOMPARE(tela.tabela->rowCount(), 500);
    QCOMPARE(tela.tabela->item(499, 0)->text(), QString::fromStdString(_texto(tela.corpus().at(499, "record_id"))));
    QCOMPARE(tela.legenda_revisao->text(),
             QString::fromUtf8("Todas as linhas: mostrando 500 de 800; todas serão processadas."));
    QVERIFY(tela.tabela->item(1, 1)->data(PAPEL_REALCE).toString().isEmpty());  // unchanged: nothing marked
    tela.mostrar_todas->click();
    QCOMPARE(tela.tabela->rowCount(), 373);
    QCOMPARE(tela.tabela->item(0, 2)->text(),
             QString("comentário 0 veja [URL_REMOVIDA] escreva para [EMAIL_REMOVIDO]"));
    // What changes is marked: the link and the address removed, their placeholders added.
    QCOMPARE(tela.tabela->item(0, 1)->data(PAPEL_REALCE).toString(),
             QString::fromUtf8("comentário 0 veja <s class=\"removido\" style=\"background:#f4c7c3;color:#5a1010\">"
                               "https://exemplo.org/0</s> escreva para <s class=\"removido\" "
                               "style=\"background:#f4c7c3;color:#5a1010\">a0@exemplo.org</s>"));
    QCOMPARE(tela.tabela->item(0, 2)->data(PAPEL_REALCE).toString(),
             QString::fromUtf8("comentário 0 veja <b class=\"incluido\" style=\"background:#c8e6c9;color:#0d3b12\">"
                               "[URL_REMOVIDA]</b> escreva para <b class=\"incluido\" "
                               "style=\"background:#c8e6c9;color:#0d3b12\">[EMAIL_REMOVIDO]</b>"));
    // Rows 0, 3, 5, 6, 9, 10, … change: 267 with a link, 160 with an address, 54 with both.
    QCOMPARE(tela.caixa->toPlainText(),
             QString::fromUtf8("Prévia criada: 373 de 800 linhas têm sugestões.\nClique em Processar corpus para "
                               "aceitar todas e criar uma nova versão; o original permanece preservado.\nOs "
                               "identificadores de autor (autor) serão substituídos por pseudônimos em todas as "
                               "linhas, inclusive naquelas cuja sugestão de texto for rejeitada."));
    // The preview shows each author beside the pseudonym that will replace it.
    QCOMPARE(tela.tabela->columnCount(), 7);
    // The heading shows a readable label, so the column's real name is kept in the user role and
    // can be checked apart from the wording.
    QCOMPARE(tela.tabela->horizontalHeaderItem(6)->data(Qt::UserRole).toString(), QString("autor_sugerido"));
    QCOMPARE(tela.tabela->item(0, 5)->text(), QString("Fulana"));
    QVERIFY(tela.tabela->item(0, 6)->text().startsWith("anon_"));
    QCOMPARE(status_de(tela), QString::fromUtf8("Sugestões pendentes de aceitação"));
    // All 800 rows are pending, the 427 without a change included. The rejection and the edit
    // below bring this to 798.
    QVERIFY(tela.painel->resumo->text().contains(QString::fromUtf8("Sugerido: 800")));

    selecionar(tela.tabela, {0});
    tela.botao_rejeitar->click();
    esperar(tela);
    QCOMPARE(tela.tabela->item(0, 3)->text(), QString("Rejeitado"));

    // A double-click (or Enter) reads the whole row beside the table; F2 edits it.
    emit tela.tabela->activated(tela.tabela->model()->index(1, 2));
    QVERIFY(!tela.editor);
    QVERIFY2(tela.painel_registro->texto().startsWith(
                 QString::fromUtf8("Texto sugerido (texto_sugerido):\ncomentário 3 veja [URL_REMOVIDA]")),
             qPrintable(tela.painel_registro->texto()));
    selecionar(tela.tabela, {1});  // the suggestion of row 3
    QTest::keyClick(tela.tabela, Qt::Key_F2);
    QVERIFY(tela.editor);
    QCOMPARE(tela.editor->windowTitle(), QString::fromUtf8("Editar sugestão"));
    // The editor blocks the other windows of the application, yet opening it returns at once; that
    // is why the test can go on to type in it.
    QCOMPARE(tela.editor->windowModality(), Qt::ApplicationModal);
    QCOMPARE(tela.editor->texto->toPlainText(), QString("comentário 3 veja [URL_REMOVIDA]"));
    // The spaces and the line break around the text are deliberate: the stored text, checked after
    // processing, has neither.
    tela.editor->texto->setPlainText("  comentário 3 com link retirado à mão \n");
    tela.editor->botao_salvar->click();
    esperar(tela);
    // The pointer is cleared some time after the save, when the event loop has disposed of the
    // editor, so this check is retried.
    QTRY_VERIFY(!tela.editor);
    QCOMPARE(tela.tabela->item(1, 3)->text(), QString("Editado"));
    QVERIFY(tela.painel->resumo->text().contains(QString::fromUtf8("Sugerido: 798")));

    // Declining the bulk acceptance stores nothing.
    roteiro->respostas_sim_nao = {false, true};
    tela.botao_processar->click();
    QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Confirmar aceitação em lote"));
    // 800 suggestions less one rejected and one edited leave 798. Those two are already decided
    // and are not counted in the question.
    QCOMPARE(roteiro->ultima("sim_nao").texto,
             QString::fromUtf8("A ação aceitará 798 sugestões pendentes e criará um dataset derivado.\n\nO texto "
                               "original será preservado. Deseja confirmar?"));
    // Checked without waiting: after a no, the click returns with nothing started.
    QVERIFY(!tela.operacao_ativa());
    QCOMPARE(contar(*projeto, "datasets"), int64_t(1));

    tela.botao_processar->click();
    esperar(tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    const std::string derivado = projeto->active_dataset_id();
    QVERIFY(derivado != origem);
    // Loaded from the project so that the checks below see the stored version and not the table on
    // the screen.
    const RecordTable guardado = projeto->carregar_dataset(derivado);
    QCOMPARE(guardado.rows(), size_t(800));
    const auto celula = [&guardado](size_t linha, const char* coluna) { return _texto(guardado.at(linha, coluna)); };
    QCOMPARE(celula(0, "texto"), std::string("comentário 0 veja https://exemplo.org/0 escreva para a0@exemplo.org"));
    QCOMPARE(celula(0, "status_revisao"), std::string("Rejeitado"));
    // A rejected text suggestion keeps the text, not the author's name.
    QCOMPARE(celula(0, "autor"), _texto(tela.sugestoes()->at(0, "autor_sugerido")));
    QCOMPARE(celula(3, "texto"), std::string("comentário 3 com link retirado à mão"));
    QCOMPARE(celula(3, "status_revisao"), std::string("Confirmado"));
    // The edited row keeps three texts apart: the original, the automatic suggestion, and the
    // researcher's wording, which becomes the text. Its status passes from "Editado" to
    // "Confirmado" when the corpus is processed.
    QCOMPARE(celula(3, "valor_sugerido"), std::string("comentário 3 veja [URL_REMOVIDA]"));
    QCOMPARE(celula(3, "texto_original"), std::string("comentário 3 veja https://exemplo.org/3"));
    // Row 600 lies past the 500 shown when all rows are listed, and it is divisible by 3 and by 5,
    // so both placeholders are expected in it.
    QCOMPARE(celula(600, "texto"), std::string("comentário 600 veja [URL_REMOVIDA] escreva para [EMAIL_REMOVIDO]"));
    QCOMPARE(celula(600, "status_revisao"), std::string("Confirmado"));
    QCOMPARE(celula(600, "autor").substr(0, 5), std::string("anon_"));
    // The suggestion column belongs to the review and must not pass into the stored corpus.
    QVERIFY(!guardado.has_column("texto_sugerido"));

    const std::string filho = "child_dataset_id = '" + derivado + "'";
    QCOMPARE(consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage WHERE " + filho), Value(origem));
    QCOMPARE(consultar(*projeto, "SELECT relation FROM dataset_lineage WHERE " + filho),
             Value("limpeza e anonimização"));
    // The JSON is compared as plain text, so the order of the keys and the spaces count as much as
    // the values.
    QCOMPARE(consultar(*projeto, "SELECT parameters_json FROM dataset_lineage WHERE " + filho),
             Value("{\"remover_urls\": true, \"remover_emails\": true, \"anonimizar\": true, "
                   "\"revisao_sugestoes\": true, \"pseudonimizacao\": \"HMAC-SHA-256 com o segredo do projeto "
                   "(anon_ + 12 hexadecimais)\"}"));
    // One decision per row of the new dataset, the rejected and the edited row included, since
    // processing accepts the outcome of the review as a whole.
    QCOMPARE(contar(*projeto, "human_decisions", "dataset_id = '" + derivado + "' AND decision = 'aceita'"),
             int64_t(800));
    QCOMPARE(consultar(*projeto, "SELECT DISTINCT rationale || ' / ' || researcher FROM human_decisions"),
             Value("Aceitação explícita das sugestões de limpeza na interface. / Equipe de teste"));
    QCOMPARE(tela.caixa->toPlainText(),
             QString::fromUtf8("Corpus tratado: 800 linhas e %1 colunas.\nRevise os dados antes de exportar ou "
                               "compartilhar.")
                 .arg(guardado.cols() - 1));  // texto_original is added by the store
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Tratamento concluído"));
    QCOMPARE(tela.tabela->item(2, 3)->text(), QString("Aceito"));

    // Every suggestion is decided now: a second processing asks nothing and stores another version.
    tela.botao_processar->click();
    esperar(tela);
    // Still the two questions asked before: with no suggestion pending there is nothing to
    // confirm.
    QCOMPARE(roteiro->quantas("sim_nao"), 2);
    QCOMPARE(contar(*projeto, "datasets"), int64_t(3));
    // The second version descends from the source and not from the first derived dataset, so the
    // two versions are siblings. With the source they make the three datasets counted above.
    QCOMPARE(consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = '" +
                                     projeto->active_dataset_id() + "'"),
             Value(origem));
  }

  // Sorted by a heading, the table still decides and edits the suggestions it shows.
  void tabela_ordenada_decide_e_edita_as_linhas_mostradas() {
    auto projeto = projeto_com(comentarios(12));
    Tratamento tela(nullptr, projeto);
    // The heading is clicked with a real mouse event at a position, so the window needs a size and
    // must be on the screen before the sections are measured.
    tela.resize(1366, 900);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    carregar_ativo(tela);
    tela.botao_previa->click();
    esperar(tela);
    tela.mostrar_todas->click();
    QCOMPARE(tela.tabela->rowCount(), 12);
    QStringList titulos;
    for (int c = 0; c < tela.tabela->columnCount(); ++c) titulos << tela.tabela->horizontalHeaderItem(c)->text();
    QCOMPARE(titulos,
             QStringList({"Identificador do registro", "Texto", "Texto sugerido",
                          QString::fromUtf8("Status da revisão"), "Motivos da limpeza", "Autor", "Autor sugerido"}));
    QHeaderView* cabecalho = tela.tabela->horizontalHeader();
    tela.findChild<QScrollArea*>()->ensureWidgetVisible(tela.tabela);
    // A point five pixels inside the heading of column 1 and halfway down it, away from the edge
    // where a drag would resize the column.
    const QPoint texto(cabecalho->sectionViewportPosition(1) + 5, cabecalho->height() / 2);
    QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, texto);
    // Numbers inside the text go by value: 2 before 10.
    QCOMPARE(tela.tabela->item(2, 1)->text(), QString::fromUtf8("comentário 2"));
    QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, texto);
    QCOMPARE(tela.tabela->item(0, 1)->text(), QString::fromUtf8("comentário 11"));
    QCOMPARE(tela.tabela->item(1, 1)->text(), QString::fromUtf8("comentário 10 escreva para a10@exemplo.org"));

    // In descending order the rows show records 11, 10, 9 and so on, so row 1 is record 10. Using
    // the displayed row as an index would reject record 1.
    selecionar(tela.tabela, {1});
    tela.botao_rejeitar->click();
    esperar(tela);
    const RecordTable& sugestoes = *tela.sugestoes();
    // Goes through all the suggestions, so a rejection that landed on a wrong record, or on more
    // than one, is caught.
    for (size_t i = 0; i < sugestoes.rows(); ++i)
      QCOMPARE(_texto(sugestoes.at(i, "status_revisao")) == "Rejeitado", i == 10);
    // Filled again after the decision, the table keeps its order.
    QCOMPARE(tela.tabela->item(1, 1)->text(), QString::fromUtf8("comentário 10 escreva para a10@exemplo.org"));
    QCOMPARE(tela.tabela->item(1, 3)->text(), QString("Rejeitado"));

    // Row 2 of the descending order is record 9. Its suggestion is then looked up by index 9,
    // since the suggestions keep the corpus order.
    selecionar(tela.tabela, {2});
    tela.botao_editar->click();
    QVERIFY(tela.editor);
    QCOMPARE(tela.editor->texto->toPlainText(), QString::fromUtf8("comentário 9 veja [URL_REMOVIDA]"));
    tela.editor->texto->setPlainText(QString::fromUtf8("comentário 9 sem link"));
    tela.editor->botao_salvar->click();
    esperar(tela);
    QTRY_VERIFY(!tela.editor);
    QCOMPARE(_texto(tela.sugestoes()->at(9, "texto_sugerido")), std::string("comentário 9 sem link"));
    QCOMPARE(_texto(tela.sugestoes()->at(9, "status_revisao")), std::string("Editado"));
  }

  void processar_sem_previa_confirma_contra_a_origem_uma_vez_so() {
    auto projeto = projeto_com(comentarios(6));
    const std::string origem = projeto->active_dataset_id();
    Tratamento tela(nullptr, projeto);
    carregar_ativo(tela);
    // Changed before processing so that the result and the recorded parameters both show which
    // option was off.
    tela.remover_urls->setChecked(false);
    tela.botao_processar->click();
    // Called directly because the button is disabled while the first run lasts, and a click on a
    // disabled button does nothing. The dataset count of two, source and one result, shows that
    // this call was ignored.
    tela.executar();  // a second press while the first runs stores nothing
    QVERIFY(!tela.botao_processar->isEnabled());
    esperar(tela);
    QVERIFY(tela.botao_processar->isEnabled());
    QCOMPARE(roteiro->quantas("sim_nao"), 0);
    QCOMPARE(contar(*projeto, "datasets"), int64_t(2));
    // The link stays because its option is off, while the address is replaced. The screen now
    // holds the processed corpus.
    QCOMPARE(_texto(tela.corpus().at(0, "texto")),
             std::string("comentário 0 veja https://exemplo.org/0 escreva para [EMAIL_REMOVIDO]"));
    // Without a preview the decision is "confirmada" and points to the source dataset; after a
    // preview it is "aceita" and points to the derived one. Queries on decisions must tell the two
    // apart.
    QCOMPARE(contar(*projeto, "human_decisions",
                    "dataset_id = '" + origem + "' AND decision = 'confirmada' AND researcher = 'Equipe de teste'"),
             int64_t(6));
    QCOMPARE(consultar(*projeto, "SELECT DISTINCT rationale FROM human_decisions"),
             Value("Confirmação explícita do processamento determinístico pelo botão Processar corpus."));
    QCOMPARE(consultar(*projeto, "SELECT parameters_json FROM processing_runs"),
             Value("{\"remover_urls\": false, \"remover_emails\": true, \"anonimizar\": true, "
                   "\"revisao_sugestoes\": false, \"pseudonimizacao\": \"HMAC-SHA-256 com o segredo do projeto "
                   "(anon_ + 12 hexadecimais)\"}"));
  }

  void arquivo_escolhido_vira_a_origem_e_arquivo_ruim_e_recusado() {
    auto projeto = projeto_com(comentarios(2));
    Tratamento tela(nullptr, projeto);
    const fs::path pasta = nova_pasta("arquivos");
    escrever_arquivo(pasta / "notas.odt", "texto\nolá\n");
    escrever_arquivo(pasta / "corpus.csv", "texto,autor\nveja www.a.org,Ana\n@bia disse oi,Bia\n");
    // Two paths for two clicks on the same button, the refused file first. The format in the first
    // message is judged on a file whose content is ordinary text.
    roteiro->caminhos = {QString::fromStdString((pasta / "notas.odt").string()),
                         QString::fromStdString((pasta / "corpus.csv").string())};

    tela.botao_selecionar->click();
    esperar(tela);
    QCOMPARE(roteiro->ultima("abrir_arquivo").titulo, QString::fromUtf8("Selecionar corpus"));
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Arquivo inválido"));
    QCOMPARE(roteiro->ultima("erro").texto, QString::fromUtf8("Não foi possível ler o arquivo.\n\nFormato não "
                                                              "suportado. Use CSV, XLSX, JSON ou JSONL."));
    // A file that cannot be read leaves the screen without a corpus, as it was before.
    QVERIFY(tela.corpus().empty());

    // A preview of the earlier corpus is dropped when another corpus arrives.
    carregar_ativo(tela);
    // The preview is made so that there is something to drop: the suggestions belong to the two
    // rows of the earlier corpus and would not match the new one.
    tela.botao_previa->click();
    esperar(tela);
    QVERIFY(tela.sugestoes());
    tela.botao_selecionar->click();
    esperar(tela);
    QCOMPARE(tela.rotulo_fonte->text(), QString::fromStdString((pasta / "corpus.csv").string()));
    QCOMPARE(status_de(tela), QString::fromUtf8("Arquivo carregado: 2 linhas"));
    QVERIFY(!tela.sugestoes());
    QCOMPARE(tela.tabela->rowCount(), 0);
    QVERIFY(tela.origem());
    // The chosen file has become a dataset of the project and the active one, so the result below
    // has a parent to descend from.
    QCOMPARE(*tela.origem(), projeto->active_dataset_id());

    tela.botao_previa->click();
    esperar(tela);
    // Rows from the preview are still pending, so the processing asks once and needs this answer.
    roteiro->respostas_sim_nao = {true};
    tela.botao_processar->click();
    esperar(tela);
    const std::string derivado = projeto->active_dataset_id();
    QCOMPARE(consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage"), Value(*tela.origem()));
    const RecordTable guardado = projeto->carregar_dataset(derivado);
    // The file has no identifier column, so the records are numbered on import, starting from 1.
    QCOMPARE(guardado.at(0, "record_id"), Value("import_00000001"));
    QCOMPARE(guardado.at(1, "texto"), Value("[USUARIO_REMOVIDO] disse oi"));
  }

  void revisao_sem_previa_sem_selecao_e_casos_prioritarios() {
    Tratamento tela(nullptr, projeto_com(comentarios(4)));
    // No box is expected here, unlike after the preview, when the same button with no selection
    // asks for one.
    tela.botao_aceitar->click();  // no suggestions yet: nothing happens
    QCOMPARE(roteiro->caixas.size(), size_t(0));
    tela.painel->findChild<QPushButton*>()->click();
    QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Revisão prioritária"));
    QCOMPARE(roteiro->ultima("info").texto, QString::fromUtf8("Gere primeiro a prévia de sugestões."));

    carregar_ativo(tela);
    tela.botao_previa->click();
    esperar(tela);
    tela.botao_aceitar->click();
    QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Revisão"));
    QCOMPARE(roteiro->ultima("info").texto, QString::fromUtf8("Selecione uma sugestão na tabela."));

    tela.mostrar_todas->click();
    // Rows 1 and 2 have no change to their text, and can still be accepted; hence the switch to
    // all rows before they are selected.
    selecionar(tela.tabela, {1, 2});
    tela.botao_aceitar->click();
    esperar(tela);
    QCOMPARE(tela.tabela->item(1, 3)->text(), QString("Aceito"));
    QCOMPARE(tela.tabela->item(2, 3)->text(), QString("Aceito"));
    QCOMPARE(tela.tabela->item(3, 3)->text(), QString("Sugerido"));

    // Rows 0 and 3 carry a link: they are the high-priority ones, and the table lists only them.
    tela.painel->findChild<QPushButton*>()->click();
    QCOMPARE(roteiro->ultima("info").texto,
             QString::fromUtf8("2 registros foram sinalizados para revisão prioritária.\n\nA confiança é um "
                               "indicador operacional, não uma probabilidade calibrada."));
    QCOMPARE(tela.filtro(), FiltroRevisao::Prioritarias);
    QCOMPARE(tela.tabela->rowCount(), 2);
    QCOMPARE(tela.tabela->item(0, 0)->text(), QString::fromStdString(_texto(tela.corpus().at(0, "record_id"))));
    QCOMPARE(tela.tabela->item(1, 0)->text(), QString::fromStdString(_texto(tela.corpus().at(3, "record_id"))));
    QCOMPARE(tela.legenda_revisao->text(), QString::fromUtf8("Casos prioritários: 2 de 4 linhas."));
    // A decision in the filtered table lands on the row it shows.
    selecionar(tela.tabela, {1});
    tela.botao_rejeitar->click();
    esperar(tela);
    QCOMPARE(_texto(tela.sugestoes()->at(3, "status_revisao")), std::string("Rejeitado"));
    QCOMPARE(_texto(tela.sugestoes()->at(0, "status_revisao")), std::string("Sugerido"));
    tela.mostrar_todas->click();
    // The filter itself is compared because the row count cannot tell the two views apart: rows 0
    // and 3 are both the priority cases and the changed ones.
    QCOMPARE(tela.filtro(), FiltroRevisao::Alteradas);
    QCOMPARE(tela.tabela->rowCount(), 2);
  }

  void dataset_ativo_vazio_e_demonstracao_protegida() {
    Tratamento vazia(nullptr, criar_projeto("Sem dados"));
    carregar_ativo(vazia);
    QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Dataset ativo"));
    QCOMPARE(roteiro->ultima("info").texto, QString::fromUtf8("Ainda não há dataset ativo com registros."));

    auto projeto = projeto_com(comentarios(3));
    Tratamento tela(nullptr, projeto);
    carregar_ativo(tela);
    // The project is marked after the corpus is loaded, so the refusal comes from the processing
    // step and not from the loading.
    projeto->marcar_demonstracao(true);
    tela.botao_processar->click();
    esperar(tela);
    const QString mensagem =
        QString::fromUtf8("A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados.");
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Não foi possível processar"));
    QCOMPARE(roteiro->ultima("erro").texto, mensagem);
    QCOMPARE(status_de(tela), QString::fromUtf8("⚠ ") + mensagem);
    // The corpus on the screen must stay untouched after the refusal, with its link and its
    // address.
    QCOMPARE(tela.corpus().at(0, "texto"),
             Value("comentário 0 veja https://exemplo.org/0 escreva para a0@exemplo.org"));
  }

  void interface_responde_durante_previa_e_processamento_de_corpus_grande() {
    auto projeto = projeto_com(comentarios(300000));
    Tratamento tela(nullptr, projeto);
    carregar_ativo(tela);
    QCOMPARE(tela.corpus().rows(), size_t(300000));

    int disparos = 0;
    QTimer relogio;
    relogio.setInterval(10);
    // The timer fires through the event loop of the interface thread, so each tick shows that the
    // thread was free to answer at that moment.
    connect(&relogio, &QTimer::timeout, [&disparos] { ++disparos; });
    relogio.start();
    // The preview comes first because the processing then works from its suggestions and asks for
    // confirmation, which the queued yes answers. The answer is assigned and not appended, so the
    // one the preview leaves unused does not pile up.
    for (QPushButton* botao : {tela.botao_previa, tela.botao_processar}) {
      disparos = 0;
      roteiro->respostas_sim_nao = {true};
      botao->click();
      // Still active when the click returns: the work goes on outside the click handler. A handler
      // that did it all itself would leave nothing active here.
      QVERIFY(tela.operacao_ativa());
      esperar(tela);
      // Five ticks at 10 ms stand for at least some 50 ms of a free interface. A thread blocked
      // for the whole operation could not reach that count.
      QVERIFY2(disparos >= 5, qPrintable(QString("%1 disparos").arg(disparos)));
    }
    QCOMPARE(roteiro->quantas("erro"), 0);
    QCOMPARE(contar(*projeto, "datasets"), int64_t(2));
  }

  void captura_com_previa_nas_duas_paletas() {
    CorvelaLabApp janela(nullptr, projeto_com(comentarios(40)));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Tratamento");
    auto* tela = static_cast<Tratamento*>(janela.instancia("Tratamento"));
    carregar_ativo(*tela);
    tela->botao_previa->click();
    esperar(*tela);
    selecionar(tela->tabela, {0});
    tela->findChild<QScrollArea*>()->ensureWidgetVisible(tela->botao_continuar, 0, 0);
    // A copy of the starting palette, needed to undo the application-wide change after each round
    // of captures.
    const QPalette clara = QApplication::palette();
    for (const auto& [paleta, nome] : {std::pair{clara, "janela_tratamento_previa"},
                                       std::pair{paleta_escura(), "janela_tratamento_previa_escura"}}) {
      QApplication::setPalette(paleta);
      // Gives the window time to repaint in the new colours before it is captured.
      QTest::qWait(50);
      conferir_imagem(capturar(&janela, nome), {1280, 800});
    }
    QApplication::setPalette(clara);

    // On a laptop screen, with the table scrolled into view, sorted by the text, a row open in the record panel.
    janela.resize(1366, 768);
    tela->tabela->sortByColumn(1, Qt::DescendingOrder);
    // Opened after the sort, so the record panel shows the row that is first in the sorted table.
    emit tela->tabela->activated(tela->tabela->model()->index(0, 2));
    tela->findChild<QScrollArea*>()->ensureWidgetVisible(tela->tabela, 0, 0);
    for (const auto& [paleta, nome] : {std::pair{clara, "janela_tratamento_revisao_1366"},
                                       std::pair{paleta_escura(), "janela_tratamento_revisao_1366_escura"}}) {
      QApplication::setPalette(paleta);
      QTest::qWait(50);
      conferir_imagem(capturar(&janela, nome), {1024, 640});
    }
    QApplication::setPalette(clara);

    // The last step leaves the cleaning screen, so it comes after the captures.
    tela->botao_continuar->click();
    QCOMPARE(janela.tela_atual(), QString("Dicionario"));
  }

 private:
  // Replaced by init before each test and held here so that the scripted dialogs last as long as
  // the test that uses them.
  std::shared_ptr<DialogosRoteiro> roteiro;
};

CORVELA_UI_TEST_MAIN(TesteTratamento)
#include "test_tratamento.moc"
