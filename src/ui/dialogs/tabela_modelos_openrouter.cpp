/*
 * Presents a list of model records as a flat, read-only table. Its owner replaces all rows at
 * once, and the view then asks for cell texts on demand, so nothing is formatted for rows that are
 * not asked for. The favourites are only read, through a shared pointer that must not be null.
 */
#include "dialogs/tabela_modelos_openrouter.h"

#include "components/estilo.h"

namespace corvela {

// The position here is the column number that data() switches on, so adding or moving a column
// means changing both places.
const std::vector<TabelaModelosOpenRouter::Coluna> TabelaModelosOpenRouter::COLUNAS = {
    {"★", 36}, {"Nome", 190}, {"ID", 260}, {"Grupo", 220}, {"Custo de referência", 145}, {"Saída estruturada", 120},
};

// A member holding anything but text, such as a number, also yields an empty string, which data()
// turns into a fallback wording.
std::string texto_do_modelo(const Object& modelo, const char* campo) {
  const Value& valor = modelo.get(campo);
  return valor.is_text() ? valor.as_text() : std::string();
}

TabelaModelosOpenRouter::TabelaModelosOpenRouter(std::shared_ptr<const std::set<std::string>> favoritos,
                                                 QObject* parent)
    : QAbstractTableModel(parent), favoritos_(std::move(favoritos)) {}

void TabelaModelosOpenRouter::definir_linhas(std::vector<Object> linhas) {
  // The rows may only change between these two calls: views drop their indexes and selection on
  // the reset and then read the new row count.
  beginResetModel();
  linhas_ = std::move(linhas);
  endResetModel();
}

// Scans from the top and gives the first match if an identifier occurs twice.
int TabelaModelosOpenRouter::linha_de(const std::string& id) const {
  for (size_t i = 0; i < linhas_.size(); ++i)
    if (texto_do_modelo(linhas_[i], "id") == id) return static_cast<int>(i);
  return -1;
}

int TabelaModelosOpenRouter::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so any valid parent must report zero; columnCount follows the same
  // rule.
  return parent.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int TabelaModelosOpenRouter::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(COLUNAS.size());
}

QVariant TabelaModelosOpenRouter::data(const QModelIndex& indice, int papel) const {
  // The tooltip shows what a narrow column cuts off.
  if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::ToolTipRole && papel != Qt::AccessibleTextRole))
    return {};
  const Object& modelo = linhas_[static_cast<size_t>(indice.row())];
  const std::string id = texto_do_modelo(modelo, "id");
  switch (indice.column()) {
    case 0:
      // Looked up on each request, so the star follows the shared set without a copy in the rows.
      return favoritos_->contains(id) ? QString::fromUtf8("★") : QString();
    case 1:
      return qtexto(texto_do_modelo(modelo, "name"));
    case 2:
      return qtexto(id);
    case 3: {
      const std::string grupo = texto_do_modelo(modelo, "grupo_recomendado");
      return qtexto(grupo.empty() ? "Lista completa" : grupo);
    }
    case 4: {
      const std::string custo = texto_do_modelo(modelo, "custo_referencia");
      return qtexto(custo.empty() ? "Custo indisponível" : custo);
    }
    default:
      // Covers the last column, number 5. A false value and one that is not truthy for another
      // reason read the same, as not confirmed rather than as a plain no.
      return QString::fromUtf8(modelo.get("supports_structured").truthy() ? "Sim" : "Não confirmada");
  }
}

QVariant TabelaModelosOpenRouter::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 ||
      secao >= static_cast<int>(COLUNAS.size()))
    return QAbstractTableModel::headerData(secao, orientacao, papel);
  return QString::fromUtf8(COLUNAS[static_cast<size_t>(secao)].titulo);
}

}  // namespace corvela
