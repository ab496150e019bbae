// "Ver conversa" on a browser row: the thread of the chosen reply, top-level
// comment first and replies by date, with authors as stored.
#include <QAction>
#include <QDialog>
#include <QSignalSpy>
#include <QTableWidget>

#include "../../core/redes/conversas_teste.h"
#include "ambiente_ui.h"
#include "components/navegador_dataset.h"
#include "components/ver_conversa.h"
#include "dialogos_roteiro.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;

// Follows the action from a table row to the thread window, using an imported corpus of
// conversations. The browser is filled first, then the action is triggered once with no row chosen
// and once on a reply.
class TesteVerConversa : public QObject {
  Q_OBJECT

 private slots:
  void conversa_da_linha_em_ordem() {
    // Stands in for message boxes and records them, so the warning below can be read back.
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = criar_projeto("Conversas");
    projeto->importar_dataframe(teste::corpus_de_conversas(), "conversas");
    QWidget janela;
    auto* navegador = new NavegadorDataset(&janela, projeto);
    oferecer_ver_conversa(navegador, projeto);
    // Created before atualizar() so that the end of the read can't be missed.
    QSignalSpy fim(navegador, &NavegadorDataset::leitura_concluida);
    navegador->atualizar();
    QTRY_VERIFY(fim.count() > 0);
    auto* tabela = navegador->findChild<QTableWidget*>("tabela");
    auto* acao = tabela->findChild<QAction*>("ver_conversa");
    QVERIFY(acao);
    QCOMPARE(acao->text(), QString::fromUtf8("Ver conversa"));

    // No row has been chosen yet, so the action gives a warning.
    acao->trigger();
    QCOMPARE(roteiro->ultima("aviso").titulo, QString("Conversa"));

    tabela->setCurrentCell(2, 0);  // t1.r2
    acao->trigger();
    QDialog* conversa = nullptr;
    // The window may open after trigger() returns, so it is looked for repeatedly.
    QTRY_VERIFY((conversa = janela.findChild<QDialog*>("janela_conversa")) != nullptr);
    auto* linhas = conversa->findChild<QTableWidget*>();
    QStringList ids, autores;
    for (int i = 0; i < linhas->rowCount(); ++i) {
      ids << linhas->item(i, 0)->text();
      autores << linhas->item(i, 2)->text();
    }
    // "t1.r4" comes before "t1.r2": replies follow their dates, not their identifiers.
    QCOMPARE(ids, QStringList({"t1", "t1.r1", "t1.r4", "t1.r2", "t1.r3", "t1.r5"}));
    QCOMPARE(autores, QStringList({"Ana", "Bia", "Bia", "Caio", "Ana", "Maria Clara"}));
  }
};

CORVELA_UI_TEST_MAIN(TesteVerConversa)
#include "test_ver_conversa.moc"
