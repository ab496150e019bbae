// The dictionary screen: rows added, edited and deleted in the table, files
// loaded, versions saved in the project, copies written without one, and the
// row editor as a keyboard user meets it.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/arquivos.h"
#include "common/celula.h"
#include "components/estilo.h"
#include "components/tabela_registro.h"
#include "dialogos_roteiro.h"
#include "dialogs/editar_termo.h"
#include "main_window/corvela_lab_app.h"
#include "modules/dicionario.h"
#include "platform/xlsx_reader.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_dicionario.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Reads one row as displayed. A cell with no item becomes "?", which keeps it apart from an empty
// one: a row lacking its third item gives "saúde", "vacina", "?" and fails a comparison that
// expects "".
QStringList linha(const QTableWidget* tabela, int i) {
  QStringList celulas;
  for (int c = 0; c < tabela->columnCount(); ++c) celulas << (tabela->item(i, c) ? tabela->item(i, c)->text() : "?");
  return celulas;
}

// Goes through the selection model with Select, so each row adds to the selection instead of
// replacing the one before. Rows widens the index in column 0 to the full line. The numbers are
// positions as shown, which differ from the stored order once the table is sorted.
void selecionar(QTableWidget* tabela, std::initializer_list<int> linhas) {
  tabela->clearSelection();
  for (int i : linhas)
    tabela->selectionModel()->select(tabela->model()->index(i, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Fills the fields without saving, so the caller still clicks a button. setEditText takes a
// category that is not in the list yet, as a user typing a new one would.
void preencher_editor(EditarTermo* editor, const char* categoria, const char* termo, const char* observacao) {
  editor->categoria->setEditText(QString::fromUtf8(categoria));
  editor->termo->setText(QString::fromUtf8(termo));
  editor->observacao->setText(QString::fromUtf8(observacao));
}

// Builds a dictionary from category and term alone. The records carry no observation, and the
// screen then shows that third cell as empty text.
RecordTable termos(std::initializer_list<std::pair<const char*, const char*>> pares) {
  std::vector<Object> linhas;
  for (const auto& [categoria, termo] : pares) linhas.push_back(Object{{"categoria", categoria}, {"termo", termo}});
  return termos_do_dicionario(RecordTable::from_records(linhas));
}

}  // namespace

// The tests build the screen alone, or inside the main window where navigation and captures need
// it. They click its buttons and answer choosers and questions through roteiro. Saving and loading
// are awaited through operacao_ativa(), and a closing editor through tela.editor turning null,
// since both finish in the event loop.
class TesteDicionario : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function, so the scripted dialogs are installed before a screen can open
  // one.
  void init() { roteiro = DialogosRoteiro::instalar(); }

  void projeto_novo_comeca_vazio_e_cada_salvamento_e_uma_versao() {
    auto projeto = criar_projeto("Dicionário");
    Dicionario tela(nullptr, projeto);
    QCOMPARE(tela.tabela->rowCount(), 0);
    tela.botao_salvar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    // Saving an empty table is accepted and already counts as version 1. The second click below
    // changes nothing in the table and still creates version 2.
    QCOMPARE(projeto->dicionario_ativo_info().get("version"), Value(1));
    QCOMPARE(projeto->dicionario_ativo().rows(), size_t(0));

    tela.botao_salvar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    const Object info = projeto->dicionario_ativo_info();
    QCOMPARE(info.get("version"), Value(2));
    const QString id = qtexto(_texto(info.get("dictionary_id")));
    // The box shows only the first eight characters of the id followed by an ellipsis; the tooltip
    // carries it whole.
    QCOMPARE(tela.caixa->toPlainText(),
             QString::fromUtf8("Versão do dicionário salva no projeto.\nID da versão: %1…").arg(id.left(8)));
    QCOMPARE(tela.caixa->toolTip(), QString::fromUtf8("Identificador completo: ") + id);
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Dicionário salvo no projeto"));

    // A screen built again shows the active version.
    projeto->salvar_dicionario(termos({{"saúde", "vacina"}}));
    // Saved straight into the project, past the first screen, so the new screen can only have got
    // this row from the project.
    Dicionario outra(nullptr, projeto);
    QCOMPARE(linha(outra.tabela, 0), QStringList({QString::fromUtf8("saúde"), "vacina", ""}));
  }

  void adicionar_editar_e_excluir_mudam_so_a_tabela() {
    auto projeto = criar_projeto("Edição");
    projeto->salvar_dicionario(termos({{"transporte", "ônibus"}}));
    Dicionario tela(nullptr, projeto);
    QCOMPARE(tela.tabela->rowCount(), 1);

    tela.botao_adicionar->click();
    // The click returns with the editor still open, so the test can go on to fill its fields. The
    // pointer is what tells an open editor from a closed one.
    QVERIFY(tela.editor);
    // The row appears only once the term is saved; the categories in use are offered.
    QCOMPARE(tela.tabela->rowCount(), 1);
    QCOMPARE(tela.editor->categoria->count(), 1);
    QCOMPARE(tela.editor->categoria->itemText(0), QString("transporte"));
    // The stray spaces are deliberate: all three fields are expected trimmed, so "  saúde "
    // reaches the table as "saúde".
    preencher_editor(tela.editor, "  saúde ", " vacina", " reforço  ");
    tela.editor->botao_salvar->click();
    QTRY_VERIFY(!tela.editor);
    QCOMPARE(linha(tela.tabela, 1), QStringList({QString::fromUtf8("saúde"), "vacina", QString::fromUtf8("reforço")}));
    // The row just added is left selected, which is why the selection is cleared further down
    // before testing a click with nothing selected.
    QCOMPARE(tela.tabela->selectionModel()->selectedRows().first().row(), 1);

    // A blank term is refused in the editor; cancelling then leaves no row behind.
    tela.botao_adicionar->click();
    // The list is built from the rows now in the table: "transporte" from the project and the
    // "saúde" just added, which has not been saved there.
    QCOMPARE(tela.editor->categoria->count(), 2);
    tela.editor->categoria->setCurrentIndex(tela.editor->categoria->findText(QString::fromUtf8("saúde")));
    // Three spaces count as no term, the same as an empty field.
    preencher_editor(tela.editor, "saúde", "   ", "");
    tela.editor->botao_salvar->click();
    QVERIFY(tela.editor);
    // isHidden() reads the label's own flag, so the check does not depend on its parents being on
    // screen, as isVisible() would.
    QVERIFY(!tela.editor->aviso->isHidden());
    QCOMPARE(tela.editor->aviso->text(), QString::fromUtf8("Informe o termo antes de salvar."));
    QCOMPARE(tela.tabela->rowCount(), 2);
    tela.editor->botao_cancelar->click();
    QTRY_VERIFY(!tela.editor);
    QCOMPARE(tela.tabela->rowCount(), 2);

    tela.tabela->clearSelection();
    tela.botao_editar->click();
    QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Editar termo"));
    QCOMPARE(roteiro->ultima("info").texto, QString::fromUtf8("Selecione uma linha para editar."));
    selecionar(tela.tabela, {0});
    tela.botao_editar->click();
    // The editor opens with the values of the selected row, checked before they are overwritten.
    QCOMPARE(tela.editor->termo->text(), QString::fromUtf8("ônibus"));
    QCOMPARE(tela.editor->categoria->currentText(), QString("transporte"));
    preencher_editor(tela.editor, "transporte", "metrô", "");
    tela.editor->botao_salvar->click();
    QTRY_VERIFY(!tela.editor);
    QCOMPARE(linha(tela.tabela, 0), QStringList({"transporte", QString::fromUtf8("metrô"), ""}));

    tela.tabela->clearSelection();
    tela.botao_excluir->click();
    QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Excluir termo"));
    QCOMPARE(roteiro->ultima("info").texto, QString::fromUtf8("Selecione uma ou mais linhas para excluir."));
    selecionar(tela.tabela, {0});
    // Answers are used in order: the button click takes the refusal and leaves both rows, and the
    // Delete key then takes the acceptance.
    roteiro->respostas_sim_nao = {false, true};
    tela.botao_excluir->click();
    QCOMPARE(tela.tabela->rowCount(), 2);
    // Delete on the table removes the selected term, after the same question.
    tela.tabela->setFocus();
    QTest::keyClick(tela.tabela, Qt::Key_Delete);
    QCOMPARE(roteiro->ultima("sim_nao").texto, QString::fromUtf8("Excluir 1 registro(s) selecionado(s)?"));
    QCOMPARE(tela.tabela->rowCount(), 1);
    // With the first row gone, "vacina" moves up from row 1 to row 0.
    QCOMPARE(linha(tela.tabela, 0)[1], QString("vacina"));
    QCOMPARE(status_de(tela),
             QString::fromUtf8("Registro(s) excluído(s). Clique em Salvar dicionário para confirmar."));

    // Nothing reached the project until now.
    QCOMPARE(projeto->dicionario_ativo_info().get("version"), Value(1));
    // On screen this term was renamed to "metrô" and then deleted, while the project still holds
    // the original.
    QCOMPARE(projeto->dicionario_ativo().at(0, "termo"), Value("ônibus"));
    tela.botao_salvar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    QCOMPARE(projeto->dicionario_ativo_info().get("version"), Value(2));
    QCOMPARE(projeto->dicionario_ativo().rows(), size_t(1));
    QCOMPARE(projeto->dicionario_ativo().at(0, "observação"), Value("reforço"));
  }

  void carregar_csv_e_xlsx_e_recusar_arquivo_sem_termo() {
    auto projeto = criar_projeto("Carga");
    Dicionario tela(nullptr, projeto);
    const fs::path pasta = nova_pasta("dicionarios");
    // The extra column "peso" is there to be ignored, and the last line has a category but no
    // term. Its row is kept on loading and only stops the save.
    escrever_arquivo(pasta / "sem_obs.csv", "categoria,termo,peso\nsaúde,vacina,3\nsaúde,,1\n");
    escrever_dicionario(nullptr, termos({{"a", "b"}, {"c", "d"}, {"e", "f"}}), pasta / "tres.xlsx");
    escrever_arquivo(pasta / "ingles.csv", "category,term\nhealth,vaccine\n");
    // The three paths are queued in the order of the clicks on the load button, one for each
    // chooser.
    for (const char* nome : {"sem_obs.csv", "tres.xlsx", "ingles.csv"})
      roteiro->caminhos.push_back(QString::fromStdString((pasta / nome).string()));

    tela.botao_carregar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    QCOMPARE(roteiro->ultima("abrir_arquivo").titulo, QString::fromUtf8("Carregar dicionário"));
    QCOMPARE(tela.tabela->rowCount(), 2);
    QCOMPARE(linha(tela.tabela, 1), QStringList({QString::fromUtf8("saúde"), "", ""}));
    // The count is of rows read, so the one without a term is included.
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Dicionário carregado: 2 termos"));
    // A row without a term is shown as read but never saved.
    tela.botao_salvar->click();
    // Checked without waiting: the table is refused before a save operation begins.
    QVERIFY(!tela.operacao_ativa());
    // The message counts table rows from 1, so the blank term at index 1 is "linha 2". The heading
    // of the file is not counted, although in the CSV that record stands on the third line.
    const QString recusa =
        QString::fromUtf8("A linha 2 não tem termo. Preencha o termo ou exclua a linha antes de salvar.");
    QCOMPARE(roteiro->ultima("aviso").titulo, QString::fromUtf8("Dicionário não salvo"));
    QCOMPARE(roteiro->ultima("aviso").texto, recusa);
    QCOMPARE(status_de(tela), QString::fromUtf8("⚠ ") + recusa);
    QCOMPARE(projeto->dicionario_ativo().rows(), size_t(0));

    tela.botao_carregar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    // Loading replaces the table instead of adding to it: three rows, not the two from before plus
    // three.
    QCOMPARE(tela.tabela->rowCount(), 3);
    QCOMPARE(linha(tela.tabela, 2), QStringList({"e", "f", ""}));

    tela.botao_carregar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Não foi possível carregar"));
    QCOMPARE(roteiro->ultima("erro").texto,
             QString::fromUtf8("O arquivo precisa conter as colunas categoria e termo."));
    // The file with English headings is refused and the rows of the previous load stay as they
    // were.
    QCOMPARE(tela.tabela->rowCount(), 3);
    QVERIFY(projeto->dicionario_ativo_info().empty());  // loading never saves
  }

  void dicionario_de_outro_programa_mostra_o_lido_e_fica_como_fonte() {
    auto projeto = criar_projeto("Outro programa");
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Dicionario");
    auto* tela = static_cast<Dicionario*>(janela.instancia("Dicionario"));
    const fs::path dic = nova_pasta("dic") / "temas.dic";
    // Between the % lines come the numbered categories, and after them each entry with the numbers
    // it belongs to. "posto de saúde" has 1 and 2, so it becomes two rows: three entries give 1 +
    // 1 + 2 = 4 rows, the last one under "transporte".
    escrever_arquivo(dic, "%\n1\tsaúde\n2\ttransporte\n%\nvacin*\t1\nônibus\t2\nposto de saúde\t1 2\n");
    roteiro->caminhos = {QString::fromStdString(dic.string())};
    tela->botao_carregar->click();
    QTRY_VERIFY(!tela->operacao_ativa());
    QVERIFY(roteiro->ultima("abrir_arquivo").texto.contains("*.dic *.yaml *.yml *.qdc"));
    QCOMPARE(tela->tabela->rowCount(), 4);
    QCOMPARE(linha(tela->tabela, 3), QStringList({"transporte", QString::fromUtf8("posto de saúde"), ""}));
    QCOMPARE(tela->caixa->toPlainText(),
             QString::fromUtf8("Formato: LIWC (.dic); 2 categorias, 4 termos, 1 com curinga (*), mantidos como "
                               "termos com * (a classificação os aplica como prefixo de palavra)."));
    QVERIFY(projeto->dicionario_ativo_info().empty());
    QScrollBar* barra = tela->findChild<QScrollArea*>()->verticalScrollBar();
    barra->setValue(barra->maximum());
    // Runs the event loop briefly so the new scroll position is painted before the window is
    // captured.
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "dicionario_outro_programa"), {1280, 800});

    tela->botao_salvar->click();
    QTRY_VERIFY(!tela->operacao_ativa());
    // Read after the first save, because the source recorded for the file must point to this very
    // version.
    const std::string id = projeto->dicionario_ativo_info().get("dictionary_id").as_text();
    // Joins kind, format and dictionary id into one string, so a single comparison checks all
    // three. It also relies on sources holding just one row.
    QCOMPARE(consultar(*projeto,
                       "SELECT kind || '|' || json_extract(metadata_json, '$.formato') || '|' || "
                       "json_extract(metadata_json, '$.dictionary_id') FROM sources"),
             std::string("dicionário temático|LIWC (.dic)|") + id);
    // The file was recorded once; a second save is a version of the table alone.
    tela->botao_salvar->click();
    QTRY_VERIFY(!tela->operacao_ativa());
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM sources"), std::string("1"));
  }

  void sem_projeto_salva_e_exporta_em_arquivo() {
    // Without a project the save button asks for a file instead of creating a version.
    Dicionario tela(nullptr, nullptr);
    tela.botao_adicionar->click();
    preencher_editor(tela.editor, "saúde", "vacina", "dose, reforço");
    tela.editor->botao_salvar->click();
    QTRY_VERIFY(!tela.editor);
    const fs::path pasta = nova_pasta("saida");
    const QString csv = QString::fromStdString((pasta / "dic.CSV").string());
    // One path for each chooser: an empty one stands for cancelling, the next has its extension in
    // capitals and must still be written as CSV, and the last has no extension and must come out
    // as .xlsx.
    roteiro->caminhos = {"", csv, QString::fromStdString((pasta / "copia").string())};

    tela.botao_salvar->click();  // chooser cancelled
    // A cancelled chooser leaves the results box with its initial text.
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Os resultados da etapa aparecerão aqui."));
    tela.botao_salvar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    QCOMPARE(roteiro->ultima("salvar_arquivo").titulo, QString::fromUtf8("Salvar dicionário"));
    // The file starts with the UTF-8 byte order mark, and the observation is quoted because it
    // contains a comma. The literal is split after the mark since a hex escape takes every hex
    // digit that follows, and the "ca" of "categoria" would be read as part of it.
    QCOMPARE(ler_arquivo(pasta / "dic.CSV"),
             std::string("\xef\xbb\xbf"
                         "categoria,termo,observação\nsaúde,vacina,\"dose, reforço\"\n"));
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Dicionário salvo com 1 termos em:\n") + csv);
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Dicionário salvo"));

    tela.botao_exportar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    QCOMPARE(roteiro->ultima("salvar_arquivo").titulo, QString::fromUtf8("Exportar dicionário"));
    const fs::path xlsx = pasta / "copia.xlsx";
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Cópia exportada em:\n") + qtexto(xlsx.string()));
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Cópia exportada"));
    // Reads the copy back from disk, so both the added extension and the contents are checked,
    // with the comma kept inside one cell.
    const RecordTable lida = ler_xlsx(xlsx);
    QCOMPARE(lida.column_names(), (std::vector<std::string>{"categoria", "termo", "observação"}));
    QCOMPARE(lida.at(0, "observação"), Value("dose, reforço"));
  }

  void demonstracao_recusa_salvar_e_mantem_as_edicoes() {
    auto projeto = criar_projeto("Demonstração");
    projeto->salvar_dicionario(termos({{"saúde", "vacina"}}));
    // Must come after the dictionary is saved, since a project marked this way refuses saving.
    projeto->marcar_demonstracao(true);
    Dicionario tela(nullptr, projeto);
    tela.botao_adicionar->click();
    preencher_editor(tela.editor, "clima", "chuva", "");
    tela.editor->botao_salvar->click();
    QTRY_VERIFY(!tela.editor);
    tela.botao_salvar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Projeto protegido"));
    QCOMPARE(
        roteiro->ultima("erro").texto,
        QString::fromUtf8("A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados."));
    // The refused save keeps the added row on screen, next to the one from the project, while the
    // project stays at version 1.
    QCOMPARE(tela.tabela->rowCount(), 2);
    QCOMPARE(status_de(tela), QString::fromUtf8("Pronto para começar"));
    QCOMPARE(projeto->dicionario_ativo_info().get("version"), Value(1));
  }

  // Sorting by a heading changes what the table shows, not the dictionary saved.
  void ordenar_pelo_cabecalho_edita_a_linha_mostrada_e_salva_na_ordem_original() {
    auto projeto = criar_projeto("Ordem");
    // The stored order, "ônibus", "Vacina", "escola", matches neither the ascending nor the
    // descending one, so each sort shows a change and the saved order can be told from both.
    projeto->salvar_dicionario(termos({{"transporte", "ônibus"}, {"saúde", "Vacina"}, {"educação", "escola"}}));
    Dicionario tela(nullptr, projeto);
    tela.resize(1100, 800);
    tela.show();
    // The clicks below use real positions in the heading, so the screen must have a size and be
    // exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    tela.findChild<QScrollArea*>()->ensureWidgetVisible(tela.tabela);
    QHeaderView* cabecalho = tela.tabela->horizontalHeader();
    // A point 5 pixels inside the heading of column 1, the term, at half its height. It is in
    // viewport coordinates because the click is sent to the viewport.
    const QPoint termo(cabecalho->sectionViewportPosition(1) + 5, cabecalho->height() / 2);
    auto termos_mostrados = [&] {
      QStringList lista;
      for (int i = 0; i < tela.tabela->rowCount(); ++i) lista << tela.tabela->item(i, 1)->text();
      return lista;
    };
    QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, termo);
    // Portuguese order: case and accents do not push a word to the end.
    QCOMPARE(termos_mostrados(), QStringList({"escola", QString::fromUtf8("ônibus"), "Vacina"}));
    // A second click on the same heading reverses the sort, and the table stays descending for the
    // rest of the test.
    QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, termo);
    QCOMPARE(termos_mostrados(), QStringList({"Vacina", QString::fromUtf8("ônibus"), "escola"}));

    // Displayed row 1 is "ônibus", which is row 0 in the stored order. Editing by the displayed
    // number without mapping it back would change "Vacina" instead.
    selecionar(tela.tabela, {1});
    QTest::keyClick(tela.tabela, Qt::Key_F2);
    QVERIFY(tela.editor);
    QCOMPARE(tela.editor->termo->text(), QString::fromUtf8("ônibus"));
    preencher_editor(tela.editor, "transporte", "metrô", "");
    tela.editor->botao_salvar->click();
    QTRY_VERIFY(!tela.editor);
    // The edited term takes its place in the sorted table, its row whole.
    QCOMPARE(linha(tela.tabela, 1), QStringList({"transporte", QString::fromUtf8("metrô"), ""}));

    tela.botao_adicionar->click();
    QVERIFY(tela.editor);
    preencher_editor(tela.editor, "lazer", "parque", "");
    tela.editor->botao_salvar->click();
    QTRY_VERIFY(!tela.editor);
    // In descending order "parque" falls between "Vacina" and "metrô", so the new row lands at
    // index 1 and not at the end. The selection checked next has to follow it there.
    QCOMPARE(termos_mostrados(), QStringList({"Vacina", "parque", QString::fromUtf8("metrô"), "escola"}));
    QCOMPARE(tela.tabela->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(tela.tabela->selectionModel()->selectedRows().front().row(), 1);

    tela.botao_salvar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    const RecordTable salvo = projeto->dicionario_ativo();
    QStringList ordem;
    for (size_t i = 0; i < salvo.rows(); ++i) ordem << qtexto(_texto(salvo.at(i, "termo")));
    // The edit took the place "ônibus" had, first, and the added term went last, whatever the
    // heading showed when saving.
    QCOMPARE(ordem, QStringList({QString::fromUtf8("metrô"), "Vacina", "escola", "parque"}));
  }

  void editor_recebe_o_foco_e_escape_cancela() {
    auto projeto = criar_projeto("Teclado");
    projeto->salvar_dicionario(termos({{"saúde", "vacina"}}));
    Dicionario tela(nullptr, projeto);
    tela.resize(1100, 800);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    tela.findChild<QScrollArea*>()->ensureWidgetVisible(tela.tabela);
    // visualItemRect() answers in viewport coordinates, so the clicks go to the viewport and not
    // to the table itself.
    const QRect celula = tela.tabela->visualItemRect(tela.tabela->item(0, 1));
    QTest::mouseClick(tela.tabela->viewport(), Qt::LeftButton, {}, celula.center());
    // A double-click reads the row in the record panel; F2 edits it.
    QTest::mouseDClick(tela.tabela->viewport(), Qt::LeftButton, {}, celula.center());
    QVERIFY(!tela.editor);
    QVERIFY(tela.painel_registro->isVisible());
    // The panel puts the term first and the other fields after it. The empty observation keeps its
    // label, hence the trailing space.
    QCOMPARE(tela.painel_registro->texto(), QString::fromUtf8("Termo:\nvacina\n\nOutros campos do registro\n\n"
                                                              "Categoria: saúde\nObservação: "));
    QTest::keyClick(tela.tabela, Qt::Key_F2);
    QVERIFY(tela.editor);
    QCOMPARE(tela.editor->windowTitle(), QString::fromUtf8("Editar termo"));
    QCOMPARE(tela.editor->minimumSize(), QSize(480, 280));
    QCOMPARE(tela.editor->windowModality(), Qt::ApplicationModal);
    // Focus arrives through events once the editor becomes the active window, so it is awaited.
    // The cast gives both sides the same pointer type, which the comparison macro needs.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tela.editor->categoria));
    QCOMPARE(tela.editor->categoria->accessibleName(), QString("Categoria"));
    QTest::keyClick(tela.editor->categoria, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tela.editor->termo));

    tela.editor->termo->setText("outra coisa");
    // Escape has to discard text already typed, so the term is changed first; otherwise an editor
    // that saved on closing would pass as well.
    QTest::keyClick(tela.editor->termo, Qt::Key_Escape);
    QTRY_VERIFY(!tela.editor);
    QCOMPARE(linha(tela.tabela, 0), QStringList({QString::fromUtf8("saúde"), "vacina", ""}));
  }

  void captura_com_linhas_e_editor_nas_duas_paletas() {
    auto projeto = criar_projeto("Dicionário");
    projeto->salvar_dicionario(termos({{"saúde", "vacina"},
                                       {"saúde", "hospital"},
                                       {"transporte", "ônibus"},
                                       {"transporte", "metrô"},
                                       {"educação", "escola"}}));
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Dicionario");
    auto* tela = static_cast<Dicionario*>(janela.instancia("Dicionario"));
    tela->findChild<QScrollArea*>()->ensureWidgetVisible(tela->botao_exportar, 0, 0);
    selecionar(tela->tabela, {2});
    tela->botao_editar->click();
    QVERIFY(tela->editor);
    QVERIFY(QTest::qWaitForWindowExposed(tela->editor));
    // The palette belongs to the whole application. It is kept here to be put back after each
    // group of captures, so the dark one does not reach what follows.
    const QPalette clara = QApplication::palette();
    for (const auto& [paleta, nome] : {std::pair{clara, "janela_dicionario_editor"},
                                       std::pair{paleta_escura(), "janela_dicionario_editor_escura"}}) {
      QApplication::setPalette(paleta);
      // Gives the widgets time to take the new palette and repaint before they are grabbed.
      QTest::qWait(80);
      // The editor is a window of its own: it is drawn over the main window where it opens.
      QPixmap quadro = janela.grab();
      QPainter pintor(&quadro);
      // Centres the editor in the frame: with a frame of 1280 by 800 and an editor of 480 by 280,
      // its corner falls at 400, 260.
      const QRect onde(
          QPoint((quadro.width() - tela->editor->width()) / 2, (quadro.height() - tela->editor->height()) / 2),
          tela->editor->size());
      pintor.drawPixmap(onde.topLeft(), tela->editor->grab());
      pintor.setPen(QPen(paleta.color(QPalette::Highlight), 2));
      pintor.drawRect(onde.adjusted(-1, -1, 0, 0));
      // The painter must be finished before the pixmap is handed to the label, which takes a copy
      // of it.
      pintor.end();
      // The composed picture is put in a label because the capture helper is given a widget, as
      // with the main window below.
      QLabel composicao;
      composicao.setPixmap(quadro);
      composicao.resize(quadro.size());
      conferir_imagem(capturar(&composicao, nome), {1280, 800});
    }
    QApplication::setPalette(clara);
    tela->editor->close();
    QTRY_VERIFY(!tela->editor);

    // On a laptop screen: sorted by the term, one row open in the record panel.
    janela.resize(1366, 768);
    tela->tabela->sortByColumn(1, Qt::AscendingOrder);
    // Emits the signal directly, since which gesture activates a cell depends on the platform
    // style. Sorted by term, the rows are escola, hospital, metrô, ônibus, vacina, so index 1
    // opens "hospital".
    emit tela->tabela->activated(tela->tabela->model()->index(1, 1));
    tela->findChild<QScrollArea*>()->ensureWidgetVisible(tela->tabela, 0, 0);
    for (const auto& [paleta, nome] :
         {std::pair{clara, "janela_dicionario_1366"}, std::pair{paleta_escura(), "janela_dicionario_1366_escura"}}) {
      QApplication::setPalette(paleta);
      QTest::qWait(50);
      conferir_imagem(capturar(&janela, nome), {1366, 768});
    }
    QApplication::setPalette(clara);

    // The continue button moves the main window on to the classification screen, so this last
    // check needs the screen to live inside that window.
    tela->botao_continuar->click();
    QCOMPARE(janela.tela_atual(), QString("Classificacao"));
  }

 private:
  std::shared_ptr<DialogosRoteiro> roteiro;
};

// The moc output included below must follow the class, because Q_OBJECT is used in this .cpp and
// not in a header.
CORVELA_UI_TEST_MAIN(TesteDicionario)
#include "test_dicionario.moc"
