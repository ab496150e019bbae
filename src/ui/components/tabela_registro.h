#pragma once
// A read-only side panel beside a table: the whole value of the cell that was
// opened (double-click or Enter) and the other fields of its row, where the
// table shows them cut to fit.
#include <QFrame>
#include <functional>

class QBoxLayout;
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

// Adds the table to `layout` with its record panel at its right.
PainelRegistro* com_painel_registro(QBoxLayout* layout, QTableWidget* tabela);

// F2 on the table runs `editar`, as in a spreadsheet: in a table whose
// double-click and Enter open the record panel, editing has its own key.
void editar_com_f2(QTableWidget* tabela, std::function<void()> editar);

// A cell's whole text: the kept stored text, else what it shows.
QString texto_inteiro(const QTableWidget* tabela, int linha, int coluna);

}  // namespace corvela
