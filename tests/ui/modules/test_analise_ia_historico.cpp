// The AI screen of a reopened research project: the stored result and the
// decisions taken after it are shown when the screen first opens, and a new
// decision continues the chain of versions from the active one.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "ambiente_ui.h"
#include "common/celula.h"
#include "common/sqlite.h"
#include "components/estilo.h"
#include "dialogos_roteiro.h"
#include "modules/analise_ia.h"
#include "projetos_teste.h"
#include "services/ai/ai_batch.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/decisoes_ia.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// Looks a column up by the key stored under Qt::UserRole in its header, not by the visible title,
// so renamed headings do not disturb the checks. A missing cell reads as an empty string, while an
// unknown column returns a message naming it, which lets the failed comparison explain itself.
QString celula(const QTableWidget* tabela, int linha, const char* coluna) {
  for (int c = 0; c < tabela->columnCount(); ++c)
    if (tabela->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == coluna)
      return tabela->item(linha, c) ? tabela->item(linha, c)->text() : QString();
  return QString("sem a coluna ") + coluna;
}

// Reads the parent straight from the project's database through a separate Database object, so the
// check does not rest on what the screen reports. A dataset with no lineage row gives an empty
// string.
std::string pai_de(const ProjectStore& projeto, const std::string& filho) {
  Database db(projeto.database_path());
  Statement s = db.prepare("SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = ?");
  s.bind(1, filho);
  return s.step() ? s.column_text(0) : "";
}

}  // namespace

class TesteAnaliseIAHistorico : public QObject {
  Q_OBJECT

 private slots:
  void reaberto_mostra_o_resultado_e_segue_as_decisoes() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Reaberto", 5);
    const std::string fonte = projeto->active_dataset_id();
    const RecordTable corpus = projeto->carregar_dataset();
    BatchResult lote = analisar_lote(corpus, nullptr, "Manual", {}, "texto");
    const std::string ia = *armazenar_resultado_ia(projeto.get(), fonte, lote, PedidoAnaliseIA{});
    // Row 2 alone is rejected before the screen exists, and the id of the stored AI result goes
    // along with the decision. The row checks below count on this index.
    const auto revisao =
        registrar_decisao_ia(projeto.get(), lote.dataframe, DECISAO_REJEITADA, {"Ana", "Manual", ia}, {{2}});
    QVERIFY(revisao);

    AnaliseIA tela(nullptr, projeto);
    // Construction leaves the table empty; the rows come after show() and are polled for, because
    // they may arrive later through the event loop.
    QCOMPARE(tela.tabela_resultados->rowCount(), 0);
    tela.show();
    QTRY_COMPARE(tela.tabela_resultados->rowCount(), 5);
    // The screen must adopt the reviewed version, not the first AI result, while the origin
    // remains the corpus the chain started from.
    QCOMPARE(tela.dataset_ia_id(), std::optional<std::string>(*revisao));
    QCOMPARE(tela.dataset_origem_id(), std::optional<std::string>(fonte));
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(celula(tela.tabela_resultados, i, "id_texto"),
               qtexto(_texto(corpus.at(static_cast<size_t>(i), "record_id"))));
      QCOMPARE(celula(tela.tabela_resultados, i, "status_ia"),
               qtexto(_texto(lote.dataframe.at(static_cast<size_t>(i), "status_ia"))));
      QCOMPARE(celula(tela.tabela_resultados, i, "decisao_pesquisador"),
               i == 2 ? QString::fromUtf8(DECISAO_REJEITADA) : QString());
    }
    QVERIFY(tela.caixa->toPlainText().contains(
        QString::fromUtf8("5 sugestões de IA de “Análise contextual por IA” e 1 decisões humanas")));

    // Accepting row 0 now derives from the active version and keeps the corpus whole.
    tela.pesquisador->setText("Ana");
    // The row is selected before the click because the decision lands on the selection: row 0
    // here, as checked below.
    tela.tabela_resultados->selectRow(0);
    tela.botao_aceitar->click();
    QTRY_VERIFY(!tela.operacao_ativa());
    QCOMPARE(roteiro->quantas("erro"), 0);
    const std::string nova = projeto->active_dataset_id();
    QVERIFY(nova != *revisao);
    QCOMPARE(pai_de(*projeto, nova), *revisao);
    const RecordTable guardada = projeto->carregar_dataset(nova);
    QCOMPARE(guardada.rows(), size_t(5));
    for (const std::string& coluna : corpus.column_names()) QVERIFY2(guardada.has_column(coluna), coluna.c_str());
    // Row 0 carries the new acceptance and row 2 still carries the earlier rejection, so the new
    // version was built on the reviewed table rather than on the bare AI result.
    QCOMPARE(qtexto(_texto(guardada.at(0, "decisao_pesquisador"))), QString::fromUtf8(DECISAO_ACEITA));
    QCOMPARE(qtexto(_texto(guardada.at(2, "decisao_pesquisador"))), QString::fromUtf8(DECISAO_REJEITADA));
  }
};

CORVELA_UI_TEST_MAIN(TesteAnaliseIAHistorico)
#include "test_analise_ia_historico.moc"
