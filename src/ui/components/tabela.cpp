/*
 * Builds the read-only tables of the screens, with headings and no rows. `criar_tabela` sets the
 * fixed behaviour and leaves the columns to `definir_colunas`, which can be called again to give
 * the same table other columns. Headings are display text only; their order is that of the list
 * given.
 */
#include "components/tabela.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLayout>
#include <QTableWidget>

namespace corvela {

QString formatar_cabecalho(const QString& coluna) {
  QStringList palavras = coluna.split(QChar('_'));
  // "VIDEO_id" becomes "Video Id". An empty piece stays empty, so "a__b" keeps two blanks between
  // "A" and "B".
  for (QString& palavra : palavras)
    if (!palavra.isEmpty()) palavra = palavra.left(1).toUpper() + palavra.mid(1).toLower();
  return palavras.join(QChar(' '));
}

void definir_colunas(QTableWidget* tabela, const QStringList& colunas) {
  tabela->setColumnCount(static_cast<int>(colunas.size()));
  QStringList titulos;
  for (const QString& coluna : colunas) titulos << formatar_cabecalho(coluna);
  tabela->setHorizontalHeaderLabels(titulos);
  for (int i = 0; i < colunas.size(); ++i) {
    tabela->setColumnWidth(i, LARGURA_COLUNA);
    // Setting the labels creates the header items, so this has to come after
    // `setHorizontalHeaderLabels`.
    if (auto* item = tabela->horizontalHeaderItem(i)) item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
}

QTableWidget* criar_tabela(QWidget* parent, const QStringList& colunas) {
  auto* tabela = new QTableWidget(parent);
  tabela->verticalHeader()->setVisible(false);
  tabela->setWordWrap(false);
  tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tabela->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  tabela->horizontalHeader()->setStretchLastSection(false);
  // About ten rows tall.
  tabela->setMinimumHeight(tabela->verticalHeader()->defaultSectionSize() * 10 +
                           tabela->horizontalHeader()->sizeHint().height() + 4);
  definir_colunas(tabela, colunas);
  // Under a parent without a layout, the caller must place the table itself.
  if (parent && parent->layout()) parent->layout()->addWidget(tabela);
  return tabela;
}

}  // namespace corvela
