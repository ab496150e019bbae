#pragma once
// A read-only side panel beside a table: the whole value of the cell that was
// opened (double-click or Enter) and the other fields of its row, where the
// table shows them cut to fit.
#include <QFrame>

class QPlainTextEdit;
class QTableWidget;

namespace corvela {

// The role of a cell that keeps its whole stored text when the cell shows less.
inline constexpr int PAPEL_TEXTO_INTEIRO = Qt::UserRole + 1;

class PainelRegistro : public QFrame {
  Q_OBJECT

 public:
  // Opens on the table's activated cells; hidden until the first one.
  PainelRegistro(QWidget* parent, QTableWidget* tabela);

  // Shows row `linha` with the field of column `coluna` first.
  void mostrar(int linha, int coluna);
  QString texto() const;

 private:
  QTableWidget* tabela_;
  QPlainTextEdit* texto_ = nullptr;
};

// A cell's whole text: the kept stored text, else what it shows.
QString texto_inteiro(const QTableWidget* tabela, int linha, int coluna);

}  // namespace corvela
