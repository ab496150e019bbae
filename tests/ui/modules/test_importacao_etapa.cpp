// What a stage screen's work does to the project: import an outside file,
// store a derived result, load the active dataset.
#include <QStringList>

#include "ambiente_ui.h"
#include "common/errors.h"
#include "common/sqlite.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/importacao.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// Opens its own connection to the database file, so the tests see what was really stored and not
// what the project object holds in memory.
Value consultar(ProjectStore& projeto, const std::string& sql) {
  Database db(projeto.database_path());
  return db.scalar(sql);
}

// Keeps the column order of the table, which the tests use to tell whether record_id was put first
// or left at the end.
QStringList colunas(const RecordTable& tabela) {
  QStringList nomes;
  for (const auto& nome : tabela.column_names()) nomes << QString::fromStdString(nome);
  return nomes;
}

}  // namespace

// The functions are called directly, with no screen or worker between, so their results can be
// checked at once without waiting.
class TesteImportacaoEtapa : public QObject {
  Q_OBJECT

 private slots:
  // A null project is accepted by all three functions. The two that store return no identifier and
  // the import leaves the table without record_id, while loading gives an empty table.
  void sem_projeto_nada_e_guardado() {
    RecordTable tabela = corpus_de_teste(3);
    QVERIFY(!importar_externo(nullptr, tabela, "/tmp/corpus.csv"));
    QVERIFY(!tabela.has_column("record_id"));
    QVERIFY(!criar_derivado(nullptr, tabela, "resultado", "limpeza"));
    QCOMPARE(carregar_dataset_ativo(nullptr).rows(), size_t(0));
  }

  void importar_externo_numera_os_registros_e_nomeia_pelo_arquivo() {
    auto projeto = criar_projeto("Importação");
    RecordTable tabela = corpus_de_teste(3);
    // No file is created at this path: the records are already in the table, and the path supplies
    // the name and the format. Only the last extension is removed, so "corpus.v2.final.csv" is
    // named "corpus.v2.final".
    const auto id = importar_externo(projeto.get(), tabela, "/dados/corpus.v2.final.csv");
    QVERIFY(id);
    // The import changes the caller's table. It puts record_id first and numbers the rows from 1
    // with eight digits, so the row at index 2 gets import_00000003.
    QCOMPARE(colunas(tabela).first(), QString("record_id"));
    QCOMPARE(tabela.at(0, "record_id"), Value("import_00000001"));
    QCOMPARE(tabela.at(2, "record_id"), Value("import_00000003"));
    QCOMPARE(projeto->active_dataset_id(), *id);
    QCOMPARE(projeto->active_dataset()->get("name"), Value("corpus.v2.final"));
    QCOMPARE(projeto->active_dataset()->get("stage"), Value("importação externa"));
    QCOMPARE(consultar(*projeto, "SELECT format FROM sources"), Value("CSV"));
    QVERIFY(consultar(*projeto, "SELECT mapping_json FROM sources").as_text().find("\"texto\"") != std::string::npos);
    QCOMPARE(carregar_dataset_ativo(projeto.get()).rows(), size_t(3));

    RecordTable com_ids = corpus_de_teste(2);
    // A table that already has record_id keeps its values and the position of the column, here the
    // last one because it was added last.
    com_ids.set_column("record_id", {Value("a"), Value("b")});
    // The fourth argument replaces the default stage, "importação externa".
    importar_externo(projeto.get(), com_ids, "/dados/outro.xlsx", "coleta");
    QCOMPARE(com_ids.at(0, "record_id"), Value("a"));
    QCOMPARE(colunas(com_ids).last(), QString("record_id"));
    QCOMPARE(projeto->active_dataset()->get("stage"), Value("coleta"));
  }

  // Only the text after the last dot counts, and it is put in upper case: "a.b.Xlsx" gives XLSX.
  // With no dot, or nothing after it, the format is the word "arquivo".
  void formato_da_fonte_pela_ultima_extensao() {
    const std::pair<const char*, const char*> casos[] = {{"a.csv", "CSV"},
                                                         {"a.b.Xlsx", "XLSX"},
                                                         {"dados.jsonl", "JSONL"},
                                                         {"sem_extensao", "arquivo"},
                                                         {"ponto.", "arquivo"}};
    for (const auto& [arquivo, formato] : casos) QCOMPARE(formato_da_fonte(arquivo), std::string(formato));
  }

  // Builds three generations. The first has no active dataset to come from and becomes a root with
  // no lineage row. The second takes the active dataset, the root, as its parent. The third names
  // its parent.
  void criar_derivado_usa_o_dataset_ativo_ou_cria_uma_raiz() {
    auto projeto = criar_projeto("Derivação");
    const auto raiz =
        criar_derivado(projeto.get(), corpus_de_teste(4), "primeiro", "limpeza", Object{{"n", 4}}, "teste");
    QVERIFY(raiz);
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM dataset_lineage"), Value(0));
    QCOMPARE(projeto->active_dataset_id(), *raiz);

    const auto filho = criar_derivado(projeto.get(), corpus_de_teste(4), "segundo", "classificacao");
    QCOMPARE(projeto->active_dataset_id(), *filho);
    QCOMPARE(
        consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = '" + *filho + "'"),
        Value(*raiz));

    // At this point the active dataset is the second one, so finding the root as parent shows that
    // an explicit parent wins over the active dataset. The {} and "" fill the optional arguments
    // that come before it.
    const auto neto = criar_derivado(projeto.get(), corpus_de_teste(4), "terceiro", "amostragem", {}, "", *raiz);
    QCOMPARE(
        consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = '" + *neto + "'"),
        Value(*raiz));
  }

  void demonstracao_recusa_guardar() {
    auto projeto = projeto_com_registros("Demonstração", 3);
    // The records are stored first, because once the mark is set the project refuses to store
    // more, as the two calls below show.
    projeto->marcar_demonstracao(true);
    QVERIFY_THROWS_EXCEPTION(PermissionError, criar_derivado(projeto.get(), corpus_de_teste(2), "x", "limpeza"));
    // The import writes record_id into the table it receives, so it needs a named table and not a
    // temporary.
    RecordTable tabela = corpus_de_teste(2);
    QVERIFY_THROWS_EXCEPTION(PermissionError, importar_externo(projeto.get(), tabela, "/x/y.csv"));
  }
};

CORVELA_UI_TEST_MAIN(TesteImportacaoEtapa)
#include "test_importacao_etapa.moc"
