/*
 * Adds a context-menu action to the dataset browser's table that opens the conversation of the
 * current row. The action reads the comment id from the row, hands the search to
 * executar_em_segundo_plano, and shows either the resulting table in a new window or the error
 * message. The column is found through the stored name that definir_colunas leaves in the header,
 * so the two must keep using the same role.
 */
#include "components/ver_conversa.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/celula.h"
#include "components/estilo.h"
#include "components/navegador_dataset.h"
#include "components/tabela.h"
#include "dialogs/dialogos.h"
#include "services/stage_actions/acao_redes.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

const char* const TITULO = "Conversa";

// The comment id of the selected row, from the column whose heading stands for comment_id.
QString comment_id_da_linha(const QTableWidget* tabela) {
  // Without a current row the result is empty, as it is without a comment_id column or without a
  // cell there. The caller answers these cases with the same notice.
  const int linha = tabela->currentRow();
  if (linha < 0) return {};
  for (int c = 0; c < tabela->columnCount(); ++c) {
    const auto* cabecalho = tabela->horizontalHeaderItem(c);
    if (cabecalho && cabecalho->data(Qt::UserRole).toString() == QStringLiteral("comment_id")) {
      const auto* item = tabela->item(linha, c);
      return item ? item->text() : QString();
    }
  }
  return {};
}

void mostrar_conversa(QWidget* pai, const RecordTable& conversa) {
  auto* janela = new QDialog(pai);
  // Nothing keeps a pointer to the window, so it must delete itself on closing. Each request opens
  // another one and none blocks the application.
  janela->setAttribute(Qt::WA_DeleteOnClose);
  janela->setObjectName("janela_conversa");
  janela->setWindowTitle(QString::fromUtf8("Conversa (%1 comentários)").arg(conversa.rows()));
  QStringList colunas;
  for (const auto& nome : conversa.column_names()) colunas << qtexto(nome);
  // The window has no layout yet, so criar_tabela only makes it the parent; the layout created
  // below places the table.
  auto* tabela = criar_tabela(janela, colunas);
  tabela->setAccessibleName(QString::fromUtf8("Comentários da conversa"));
  tabela->horizontalHeader()->setStretchLastSection(true);
  // Reverses the no-wrap setting of criar_tabela so long comments can be read in full. The row
  // heights are therefore fitted once the cells are filled.
  tabela->setWordWrap(true);
  tabela->setRowCount(static_cast<int>(conversa.rows()));
  for (size_t i = 0; i < conversa.rows(); ++i)
    for (size_t c = 0; c < conversa.cols(); ++c)
      tabela->setItem(static_cast<int>(i), static_cast<int>(c),
                      new QTableWidgetItem(qtexto(_texto(conversa.at(i, c)))));
  tabela->resizeRowsToContents();
  auto* layout = new QVBoxLayout(janela);
  layout->addWidget(tabela);
  janela->resize(900, 420);
  janela->show();
}

}  // namespace

void oferecer_ver_conversa(NavegadorDataset* navegador, std::shared_ptr<ProjectStore> projeto) {
  // The lookup goes by object name, so renaming that table in the browser would quietly leave the
  // action out.
  auto* tabela = navegador->findChild<QTableWidget*>("tabela");
  if (!projeto || !tabela) return;
  auto* acao = new QAction(QString::fromUtf8("Ver conversa"), tabela);
  acao->setObjectName("ver_conversa");
  // With this policy the menu is built from the table's own actions, so adding the action is
  // enough.
  tabela->setContextMenuPolicy(Qt::ActionsContextMenu);
  tabela->addAction(acao);
  // Using navegador as the context drops the connection when the browser is destroyed. The
  // captured shared pointer keeps the project alive as long as the connection exists.
  QObject::connect(acao, &QAction::triggered, navegador, [navegador, tabela, projeto] {
    const QString id = comment_id_da_linha(tabela);
    if (id.isEmpty()) {
      dialogos().aviso(navegador->window(), QString::fromUtf8(TITULO),
                       QString::fromUtf8("Escolha uma linha de um dataset com a coluna comment_id."));
      return;
    }
    // The work receives its own copies of the project pointer and the id, so selecting another row
    // meanwhile does not alter the search. The widgets are touched only in the two callbacks that
    // follow.
    executar_em_segundo_plano(
        navegador, [projeto, id = texto_std(id)] { return conversa_no_dataset(*projeto, id); },
        [navegador](RecordTable conversa) { mostrar_conversa(navegador->window(), conversa); },
        [navegador](const QString& mensagem) {
          dialogos().erro(navegador->window(), QString::fromUtf8(TITULO), mensagem);
        });
  });
}

}  // namespace corvela
