#pragma once
// Sorting by a heading in the result tables the screen holds in memory: a
// click sorts by that column, ascending and then descending, as a spreadsheet
// does. Each table keeps the row it stands for in its own cells, so a sorted
// table still decides, edits and saves the right row.
#include <QTableWidgetItem>

class QTableWidget;

namespace corvela {

// A cell that sorts as people read: numbers by value, text in Portuguese
// alphabetical order whatever the case, accented letters among the plain ones
// ("ônibus" between "escola" and "saúde"), digits inside text by value ("r2"
// before "r10").
class CelulaOrdenavel : public QTableWidgetItem {
 public:
  explicit CelulaOrdenavel(const QString& texto) : QTableWidgetItem(texto) {}
  bool operator<(const QTableWidgetItem& outra) const override;
};

// Headings sort the table; nothing is sorted until one is clicked.
void permitir_ordenacao(QTableWidget* tabela);

// Sorting held off while rows are filled or changed: with it on, a cell set in
// the sorted column moves its row before the row's other cells are set. The
// table is sorted again, by the same heading, when the pause ends.
class PausaOrdenacao {
 public:
  explicit PausaOrdenacao(QTableWidget* tabela);
  ~PausaOrdenacao();
  PausaOrdenacao(const PausaOrdenacao&) = delete;
  PausaOrdenacao& operator=(const PausaOrdenacao&) = delete;

 private:
  QTableWidget* tabela_;
  bool ordenava_;
};

}  // namespace corvela
