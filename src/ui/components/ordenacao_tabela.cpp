/*
 * Adds heading sorting to tables through a cell comparison that shares one Brazilian Portuguese
 * collator, and a scope guard that suspends sorting.
 */
#include "components/ordenacao_tabela.h"

#include <QCollator>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>

namespace corvela {

namespace {

const QCollator& colacao() {
  static const QCollator c = [] {
    QCollator nova(QLocale(QLocale::Portuguese, QLocale::Brazil));
    nova.setCaseSensitivity(Qt::CaseInsensitive);
    nova.setNumericMode(true);
    return nova;
  }();
  return c;
}

}  // namespace

bool CelulaOrdenavel::operator<(const QTableWidgetItem& outra) const {
  const QString a = text(), b = outra.text();
  bool numero_a = false, numero_b = false;
  const double x = a.toDouble(&numero_a), y = b.toDouble(&numero_b);
  // Both texts must parse as numbers: "9" comes before "10" by value, while "9" and "abc" go to
  // the collator.
  if (numero_a && numero_b) return x < y;
  return colacao().compare(a, b) < 0;
}

void permitir_ordenacao(QTableWidget* tabela) {
  // Qt's heading starts pointing at the first column, descending: enabling
  // sorting would reorder the table before anyone asked.
  tabela->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  tabela->setSortingEnabled(true);
}

PausaOrdenacao::PausaOrdenacao(QTableWidget* tabela) : tabela_(tabela), ordenava_(tabela->isSortingEnabled()) {
  tabela_->setSortingEnabled(false);
}

PausaOrdenacao::~PausaOrdenacao() {
  // A table that was not sorting stays that way, so with nested pauses only the outermost one
  // resumes sorting.
  if (ordenava_) tabela_->setSortingEnabled(true);
}

}  // namespace corvela
