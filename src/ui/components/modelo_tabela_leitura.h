#pragma once
// A result table of the reading tools behind a sortable view: the table is
// read in place, however many lines it has (a frequent word gives hundreds
// of thousands), instead of being copied into one item per cell. Numbers are
// given as numbers, so a sorting proxy orders them numerically. A column
// "esquerda" is right-aligned and a column "termo" centred and bold: the
// concordance's node stands in the middle of its contexts.
#include <QAbstractTableModel>
#include <memory>

#include "common/record_table.h"

namespace corvela {

class ModeloTabelaLeitura : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ModeloTabelaLeitura(QObject* parent = nullptr);

  void definir(std::shared_ptr<const RecordTable> tabela);
  const RecordTable& tabela() const { return *tabela_; }

  int rowCount(const QModelIndex& pai = {}) const override;
  int columnCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const RecordTable> tabela_;
  int coluna_esquerda_ = -1, coluna_termo_ = -1;
};

}  // namespace corvela
