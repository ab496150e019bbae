/*
 * Adapts a shared, immutable record table to Qt's model interface, converting a cell at the moment
 * a view asks for it. Setting a table swaps the pointer and looks up the two specially formatted
 * columns, which later data requests compare by index. The table must therefore be replaced
 * through that one method, inside a model reset, so that views drop indexes into the old one.
 */
#include "components/modelo_tabela_leitura.h"

#include <QFont>
#include <map>
#include <string>

#include "common/celula.h"
#include "components/estilo.h"
#include "components/tabela.h"

namespace corvela {

namespace {

// Headings for the measures' columns, as the literature writes them; other
// columns take the usual formatted name.
QString titulo_da_coluna(const std::string& coluna) {
  static const std::map<std::string, const char*> titulos = {{"freq_coocorrencia", "Coocorrências"},
                                                             {"freq_corpus", "Freq. no corpus"},
                                                             {"ll", "LL (G²)"},
                                                             {"pmi", "PMI"},
                                                             {"t", "t"},
                                                             {"dice", "Dice"},
                                                             {"freq_alvo", "Freq. alvo"},
                                                             {"freq_referencia", "Freq. referência"},
                                                             {"g2", "G²"},
                                                             {"log_ratio", "Log ratio"},
                                                             {"pct_diff", "%DIFF"},
                                                             {"p", "p"}};
  auto it = titulos.find(coluna);
  // A column outside the map gets its heading from formatar_cabecalho.
  return it == titulos.end() ? formatar_cabecalho(qtexto(coluna)) : QString::fromUtf8(it->second);
}

}  // namespace

// Starting with an empty table instead of a null pointer lets the row and column counts be asked
// for before definir is called.
ModeloTabelaLeitura::ModeloTabelaLeitura(QObject* parent)
    : QAbstractTableModel(parent), tabela_(std::make_shared<const RecordTable>()) {}

// `tabela` must not be null, as it is dereferenced at once. The column positions are refreshed
// before endResetModel, because views may query the model as soon as the reset ends.
void ModeloTabelaLeitura::definir(std::shared_ptr<const RecordTable> tabela) {
  beginResetModel();
  tabela_ = std::move(tabela);
  coluna_esquerda_ = tabela_->column_index("esquerda");
  coluna_termo_ = tabela_->column_index("termo");
  endResetModel();
}

// In a flat table cells have no children, so a valid parent has zero rows; Qt expects this of
// table models.
int ModeloTabelaLeitura::rowCount(const QModelIndex& pai) const {
  return pai.isValid() ? 0 : static_cast<int>(tabela_->rows());
}

int ModeloTabelaLeitura::columnCount(const QModelIndex& pai) const {
  return pai.isValid() ? 0 : static_cast<int>(tabela_->cols());
}

QVariant ModeloTabelaLeitura::data(const QModelIndex& indice, int papel) const {
  if (!indice.isValid()) return {};
  const int coluna = indice.column();
  if (papel == Qt::TextAlignmentRole) {
    if (coluna == coluna_esquerda_) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (coluna == coluna_termo_) return int(Qt::AlignCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  }
  // Returns a font with just the weight set; the other columns fall through to an empty QVariant,
  // which leaves the view's own font in place.
  if (papel == Qt::FontRole && coluna == coluna_termo_) {
    QFont negrito;
    negrito.setBold(true);
    return negrito;
  }
  if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole) return {};
  const Value& v = tabela_->at(static_cast<size_t>(indice.row()), static_cast<size_t>(coluna));
  // Integers and reals keep their numeric type for display, so 9 sorts before 10, whereas as text
  // "10" would come first. The tooltip role skips both branches and gets the value as text.
  if (papel == Qt::DisplayRole && v.is_int()) return QVariant::fromValue<qlonglong>(v.as_int());
  if (papel == Qt::DisplayRole && v.is_real()) return v.as_real();
  // A null value gives an empty QVariant, so the cell is blank and has no tooltip.
  return v.is_null() ? QVariant() : QVariant(qtexto(_texto(v)));
}

QVariant ModeloTabelaLeitura::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  // Row headers and other roles go to the base class, which numbers sections from 1. The range
  // check protects the column lookup below.
  if (papel != Qt::DisplayRole || orientacao != Qt::Horizontal || secao < 0 ||
      static_cast<size_t>(secao) >= tabela_->cols())
    return QAbstractTableModel::headerData(secao, orientacao, papel);
  return titulo_da_coluna(tabela_->columns()[static_cast<size_t>(secao)].name);
}

}  // namespace corvela
