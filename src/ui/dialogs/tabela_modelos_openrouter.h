#pragma once
// The rows of the OpenRouter model browser as an item model: refilling it on
// every key stroke costs one model reset, never a rebuilt widget per cell.
#include <QAbstractTableModel>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/value.h"

namespace corvela {

class TabelaModelosOpenRouter : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Headings and widths of the columns, in order.
  struct Coluna {
    const char* titulo;
    int largura;
  };
  static const std::vector<Coluna> COLUNAS;

  TabelaModelosOpenRouter(std::shared_ptr<const std::set<std::string>> favoritos, QObject* parent = nullptr);

  void definir_linhas(std::vector<Object> linhas);
  const std::vector<Object>& linhas() const { return linhas_; }
  // The row holding this identifier, or -1.
  int linha_de(const std::string& id) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const std::set<std::string>> favoritos_;
  std::vector<Object> linhas_;
};

// The text member of a model record, or empty.
std::string texto_do_modelo(const Object& modelo, const char* campo);

}  // namespace corvela
