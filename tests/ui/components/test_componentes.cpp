// The widgets shared by stage screens and dialogs: the review panel, the
// table factory and the result box.
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ambiente_ui.h"
#include "common/record_table.h"
#include "components/caixa_resultado.h"
#include "components/identificador_curto.h"
#include "components/ordenacao_tabela.h"
#include "components/painel_revisao.h"
#include "components/tabela.h"
#include "projetos_teste.h"

using namespace corvela;
using namespace corvela::teste_ui;

// Drives each shared widget directly and compares what it displays: summary text, headings,
// tooltips, widths and row order. Every slot builds its own widgets and data, so nothing carries
// over from one to the next. The widgets under test come from plain factories and constructors,
// and a click is delivered at once, which is why the results are read on the line after it.
class TesteComponentes : public QObject {
  Q_OBJECT

 private slots:
  void painel_de_revisao_resume_os_estados() {
    // The four rows cover the counting rules: a state outside the known list ("qualquer") counts
    // as "Não analisado", and "média" adds to neither confidence figure, so the total is 4 while
    // high and low add up to 3.
    int chamadas = 0;
    QWidget pai;
    auto* painel = new PainelRevisao(&pai, [&chamadas] { ++chamadas; });
    QCOMPARE(painel->resumo->text(), QString::fromUtf8("Revisão: nenhum resultado carregado"));
    RecordTable tabela;
    tabela.set_column("status_revisao", {Value("Sugerido"), Value("Aceito"), Value("Sugerido"), Value("qualquer")});
    tabela.set_column("confianca_operacional", {Value("alta"), Value("baixa"), Value("média"), Value("alta")});
    painel->atualizar(tabela);
    QCOMPARE(painel->resumo->text(),
             QString::fromUtf8("Revisão — Não analisado: 1 · Sugerido: 2 · Em revisão: 0 · Aceito: 1 · Editado: 0 · "
                               "Rejeitado: 0 · Confirmado: 0 · Total: 4 · Alta confiança: 2 · Baixa confiança: 1"));
    botao_com_texto(painel, "Revisar casos prioritários")->click();
    QCOMPARE(chamadas, 1);
    // With no callback given, the button is still there and a click on it has to do nothing.
    PainelRevisao sem_acao(nullptr);
    botao_com_texto(&sem_acao, "Revisar casos prioritários")->click();
  }

  void tabela_e_caixa_de_resultado() {
    QWidget pai;
    // The layout must exist before the two factories run: they place their widgets in it, the
    // table at index 0 and the box at index 1, which the last check relies on.
    new QVBoxLayout(&pai);
    QTableWidget* tabela = criar_tabela(&pai, {"termo", "categoria_principal"});
    QCOMPARE(tabela->horizontalHeaderItem(1)->text(), QString("Categoria principal"));
    QCOMPARE(tabela->horizontalHeaderItem(1)->toolTip(), QString("categoria_principal"));
    QCOMPARE(tabela->columnWidth(0), 150);
    QCOMPARE(tabela->editTriggers(), QAbstractItemView::NoEditTriggers);
    QPlainTextEdit* caixa = caixa_resultado(&pai);
    QCOMPARE(caixa->toPlainText(), QString::fromUtf8("Os resultados da etapa aparecerão aqui."));
    QCOMPARE(pai.layout()->itemAt(1)->widget(), caixa);
  }

  // Long identifiers read short; one or two characters more are not worth an ellipsis.
  void identificadores_curtos() {
    // Ten characters stay whole and eleven become the first eight plus an ellipsis, so a cut saves
    // at least two characters.
    const std::pair<const char*, const char*> casos[] = {{"c3", "c3"},
                                                         {"0123456789", "0123456789"},
                                                         {"0123456789a", "01234567…"},
                                                         {"3f2a9c1e-77b0-4f51-9d2e-5b8a3c1d0e9f", "3f2a9c1e…"}};
    for (const auto& [id, curto] : casos) QCOMPARE(id_curto(QString::fromUtf8(id)), QString::fromUtf8(curto));
  }

  // Numbers sort by value, also with decimals; a pause keeps rows whole while they are filled.
  void celulas_ordenam_numeros_pelo_valor() {
    QTableWidget tabela(0, 2);
    permitir_ordenacao(&tabela);
    const char* valores[] = {"0.9", "10", "0.85", "9"};
    {
      // The pause covers the filling: with sorting active, setting column 0 could move the row at
      // once and column 1 would then land on another row. The sort takes effect when the scope
      // closes.
      const PausaOrdenacao pausa(&tabela);
      tabela.horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
      for (const char* valor : valores) {
        const int linha = tabela.rowCount();
        tabela.insertRow(linha);
        tabela.setItem(linha, 0, new CelulaOrdenavel(valor));
        // The second cell repeats its row's number, so the loop below notices a row that was
        // split.
        tabela.setItem(linha, 1, new CelulaOrdenavel(QString("linha de %1").arg(valor)));
      }
    }
    QStringList ordem;
    for (int i = 0; i < tabela.rowCount(); ++i) {
      ordem << tabela.item(i, 0)->text();
      QCOMPARE(tabela.item(i, 1)->text(), QString("linha de %1").arg(tabela.item(i, 0)->text()));
    }
    // As text, "10" would come before "9".
    QCOMPARE(ordem, QStringList({"0.85", "0.9", "9", "10"}));
  }
};

CORVELA_UI_TEST_MAIN(TesteComponentes)
#include "test_componentes.moc"
