// The stage-screen base and the shared widgets: layout, success, importing an
// outside file, storing a derived result, the review panel, tables and result box.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ambiente_ui.h"
#include "common/errors.h"
#include "common/sqlite.h"
#include "components/caixa_resultado.h"
#include "components/modulo_base.h"
#include "components/navegador_dataset.h"
#include "components/painel_revisao.h"
#include "components/tabela.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Opens its own connection to the project's database file on every call, so the tests check what
// was really written there and not what the store holds in memory.
Value consultar(ProjectStore& projeto, const std::string& sql) {
  Database db(projeto.database_path());
  return db.scalar(sql);
}

// Keeps the table's column order, which lets the import test check whether record_id sits first or
// last.
QStringList colunas(const RecordTable& tabela) {
  QStringList nomes;
  for (const auto& nome : tabela.column_names()) nomes << QString::fromStdString(nome);
  return nomes;
}

}  // namespace

// Each slot builds its own screen, and its own project where one is needed, so the tests don't
// depend on each other's order. Storage tests act through the screen, then check the result
// through the project store or directly in SQL.
class TesteModuloBase : public QObject {
  Q_OBJECT

 private slots:
  void layout_e_sucesso() {
    ModuloBase tela(nullptr, "Amostragem", "Descrição da etapa", nullptr);
    QCOMPARE(tela.status->text(), QString::fromUtf8("Pronto para começar"));
    QCOMPARE(tela.progresso->value(), tela.progresso->minimum());
    // The widgets sit inside the scroll area's inner widget. The indexes are exact, so putting
    // anything above the progress bar, status or dataset browser fails here.
    auto* interno = tela.conteudo->widget();
    QCOMPARE(interno->layout()->itemAt(0)->widget(), tela.progresso);
    QCOMPARE(interno->layout()->itemAt(1)->widget(), tela.status);
    QCOMPARE(interno->layout()->itemAt(2)->widget(), static_cast<QWidget*>(tela.navegador_dataset));
    QVERIFY(!tela.operacao_ativa);

    tela.sucesso("Amostra criada");
    QCOMPARE(tela.status->text(), QString::fromUtf8("✓ Amostra criada"));
    QCOMPARE(tela.progresso->value(), tela.progresso->maximum());
    // The base screen has no work of its own to run: calling executar on it directly throws.
    QVERIFY_THROWS_EXCEPTION(Error, tela.executar());
  }

  // Without a project, importing and deriving return an empty result instead of throwing. The
  // import also leaves the caller's table untouched, with no record_id added, and loading gives a
  // table of zero rows.
  void sem_projeto_nada_e_guardado() {
    ModuloBase tela(nullptr, "Coleta", "", nullptr);
    RecordTable tabela = corpus_de_teste(3);
    QVERIFY(!tela.importar_externo(tabela, "/tmp/corpus.csv"));
    QVERIFY(!tabela.has_column("record_id"));
    QVERIFY(!tela.criar_derivado(tabela, "resultado", "limpeza"));
    QCOMPARE(tela.carregar_dataset_ativo().rows(), size_t(0));
  }

  void importar_externo_numera_os_registros_e_nomeia_pelo_arquivo() {
    auto projeto = criar_projeto("Importação");
    ModuloBase tela(nullptr, "Limpeza", "", projeto);
    RecordTable tabela = corpus_de_teste(3);
    // The table is changed in place: record_id becomes the first column, counted from 1 and padded
    // to eight digits, so row 2 gets import_00000003. Only the last extension is dropped from the
    // dataset name, giving corpus.v2.final.
    const auto id = tela.importar_externo(tabela, "/dados/corpus.v2.final.csv");
    QVERIFY(id);
    QCOMPARE(colunas(tabela).first(), QString("record_id"));
    QCOMPARE(tabela.at(0, "record_id"), Value("import_00000001"));
    QCOMPARE(tabela.at(2, "record_id"), Value("import_00000003"));
    QCOMPARE(projeto->active_dataset_id(), *id);
    QCOMPARE(projeto->active_dataset()->get("name"), Value("corpus.v2.final"));
    QCOMPARE(projeto->active_dataset()->get("stage"), Value("importação externa"));
    QCOMPARE(consultar(*projeto, "SELECT format FROM sources"), Value("CSV"));
    QVERIFY(consultar(*projeto, "SELECT mapping_json FROM sources").as_text().find("\"texto\"") != std::string::npos);
    QCOMPARE(tela.carregar_dataset_ativo().rows(), size_t(3));

    // Existing ids are kept, and so is the column's position: set_column put it last and the
    // import must not move it. The third argument replaces the default stage.
    RecordTable com_ids = corpus_de_teste(2);
    com_ids.set_column("record_id", {Value("a"), Value("b")});
    tela.importar_externo(com_ids, "/dados/outro.xlsx", "coleta");
    QCOMPARE(com_ids.at(0, "record_id"), Value("a"));
    QCOMPARE(colunas(com_ids).last(), QString("record_id"));
    QCOMPARE(projeto->active_dataset()->get("stage"), Value("coleta"));
  }

  void formato_da_fonte_pela_ultima_extensao() {
    // The text after the last dot is upper-cased, so a.b.Xlsx gives XLSX. With no dot, or nothing
    // after it, the format falls back to "arquivo".
    const std::pair<const char*, const char*> casos[] = {
        {"a.csv", "CSV"}, {"a.b.Xlsx", "XLSX"}, {"dados.jsonl", "JSONL"}, {"sem_extensao", "arquivo"}, {"ponto.", "arquivo"}};
    for (const auto& [arquivo, formato] : casos) QCOMPARE(formato_da_fonte(arquivo), std::string(formato));
  }

  void criar_derivado_usa_o_dataset_ativo_ou_cria_uma_raiz() {
    auto projeto = criar_projeto("Derivação");
    ModuloBase tela(nullptr, "Limpeza", "", projeto);
    // Nothing is active yet, so this dataset becomes a root: no lineage row is written, and it
    // turns into the active dataset.
    const auto raiz = tela.criar_derivado(corpus_de_teste(4), "primeiro", "limpeza", Object{{"n", 4}}, "teste");
    QVERIFY(raiz);
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM dataset_lineage"), Value(0));
    QCOMPARE(projeto->active_dataset_id(), *raiz);

    // With no parent given, the active dataset, here raiz, becomes the parent.
    const auto filho = tela.criar_derivado(corpus_de_teste(4), "segundo", "classificacao");
    QCOMPARE(projeto->active_dataset_id(), *filho);
    QCOMPARE(consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = '" + *filho + "'"),
             Value(*raiz));

    // By now "segundo" is active, but the explicit last argument wins, so neto is recorded as a
    // child of raiz and a sibling of filho.
    const auto neto = tela.criar_derivado(corpus_de_teste(4), "terceiro", "amostragem", {}, "", *raiz);
    QCOMPARE(consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = '" + *neto + "'"),
             Value(*raiz));
  }

  // A demonstration project refuses with PermissionError, unlike a missing project, which gives an
  // empty result.
  void demonstracao_recusa_guardar() {
    auto projeto = projeto_com_registros("Demonstração", 3);
    projeto->marcar_demonstracao(true);
    ModuloBase tela(nullptr, "Limpeza", "", projeto);
    QVERIFY_THROWS_EXCEPTION(PermissionError, tela.criar_derivado(corpus_de_teste(2), "x", "limpeza"));
    RecordTable tabela = corpus_de_teste(2);
    QVERIFY_THROWS_EXCEPTION(PermissionError, tela.importar_externo(tabela, "/x/y.csv"));
  }

  void painel_de_revisao_resume_os_estados() {
    int chamadas = 0;
    QWidget pai;
    // The parent on the stack deletes the panel. The callback holds chamadas by reference, so the
    // counter is declared before both and outlives them.
    auto* painel = new PainelRevisao(&pai, [&chamadas] { ++chamadas; });
    QCOMPARE(painel->resumo->text(), QString::fromUtf8("Revisão: nenhum resultado carregado"));
    RecordTable tabela;
    // An unknown status such as "qualquer" counts as "Não analisado", so the states still add up
    // to the total: 1 + 2 + 1 = 4. Medium confidence gets no figure in the summary.
    tabela.set_column("status_revisao", {Value("Sugerido"), Value("Aceito"), Value("Sugerido"), Value("qualquer")});
    tabela.set_column("confianca_operacional", {Value("alta"), Value("baixa"), Value("média"), Value("alta")});
    painel->atualizar(tabela);
    QCOMPARE(painel->resumo->text(),
             QString::fromUtf8("Revisão — Não analisado: 1 · Sugerido: 2 · Em revisão: 0 · Aceito: 1 · Editado: 0 · "
                               "Rejeitado: 0 · Confirmado: 0 · Total: 4 · Alta confiança: 2 · Baixa confiança: 1"));
    botao_com_texto(painel, "Revisar casos prioritários")->click();
    QCOMPARE(chamadas, 1);
    // A panel built without a callback must survive the click; there is nothing to compare, so the
    // test passes by not crashing.
    PainelRevisao sem_acao(nullptr);
    botao_com_texto(&sem_acao, "Revisar casos prioritários")->click();
  }

  void tabela_e_caixa_de_resultado() {
    QWidget pai;
    // The layout has to exist first, because both helpers add their widget to the parent's layout:
    // the table lands at index 0 and the result box at index 1.
    new QVBoxLayout(&pai);
    QTableWidget* tabela = criar_tabela(&pai, {"termo", "categoria_principal"});
    // Headers are derived from column names: the underscore becomes a space and each word gets a
    // capital.
    QCOMPARE(tabela->horizontalHeaderItem(1)->text(), QString("Categoria Principal"));
    QCOMPARE(tabela->columnWidth(0), 150);
    QCOMPARE(tabela->editTriggers(), QAbstractItemView::NoEditTriggers);
    QPlainTextEdit* caixa = caixa_resultado(&pai);
    QCOMPARE(caixa->toPlainText(), QString::fromUtf8("Os resultados da etapa aparecerão aqui."));
    QCOMPARE(pai.layout()->itemAt(1)->widget(), caixa);
  }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
CORVELA_UI_TEST_MAIN(TesteModuloBase)
#include "test_modulo_base.moc"
