#pragma once
// What a suggestion changes in a text: the old text with its removed spans
// marked and the new one with its added spans marked, as rich text, and the
// delegate that draws such cells in a table.
#include <QString>
#include <QStyledItemDelegate>

namespace corvela {

// The role of a cell that shows rich text in place of its plain text.
inline constexpr int PAPEL_REALCE = Qt::UserRole + 2;

struct DiferencaTexto {
  QString antigo;  // removed spans inside <s class="removido">
  QString novo;    // added spans inside <b class="incluido">
};

// Word by word, so a removed link or mention is marked whole.
DiferencaTexto marcar_diferenca(const QString& antigo, const QString& novo);

// Draws a cell's PAPEL_REALCE rich text on one line; plain cells as usual.
class DelegadoRealce : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
};

}  // namespace corvela
