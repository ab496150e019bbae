/*
 * Fills an editable drop-down with column titles while the stored names travel as item data. An
 * offer first resolves the current text against the old entries, then rebuilds the list and
 * selects the same stored name again. Reading the choice turns a typed title or name back into the
 * stored one, or throws a ValueError listing what is valid. A default is tried only when the list
 * had no entries and the field was blank.
 */
#include "components/seletor_coluna.h"

#include <QCompleter>
#include <algorithm>

#include "common/errors.h"
#include "components/estilo.h"
#include "components/tabela.h"
#include "services/project_store/project_store.h"

namespace corvela {

SeletorColuna::SeletorColuna(QWidget* parent, std::vector<std::string> preferidas)
    : QComboBox(parent), preferidas_(std::move(preferidas)) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(18);
  completer()->setCaseSensitivity(Qt::CaseInsensitive);
  completer()->setFilterMode(Qt::MatchContains);
}

void SeletorColuna::oferecer(const std::vector<std::string>& colunas) {
  // Both values must be read before clear(), which empties the list and the edit text with it.
  const bool primeira_oferta = count() == 0;
  const QString antes = currentText().trimmed();
  std::string escolhida;
  try {
    // Text that matches no old entry throws here; escolhida then stays empty and the raw text is
    // put back at the end.
    if (!antes.isEmpty()) escolhida = coluna_escolhida();
  } catch (const ValueError&) {
  }
  clear();
  for (const std::string& nome : colunas) {
    const QString armazenado = qtexto(nome);
    addItem(titulo_coluna(armazenado), armazenado);
    setItemData(count() - 1, armazenado, Qt::ToolTipRole);
  }
  // The default fills a field nobody has touched; what was typed, even a name
  // this dataset lacks, stays for the refusal to name.
  if (escolhida.empty() && antes.isEmpty() && primeira_oferta)
    for (const std::string& preferida : preferidas_)
      if (std::find(colunas.begin(), colunas.end(), preferida) != colunas.end()) {
        escolhida = preferida;
        break;
      }
  if (!escolhida.empty()) {
    escolher(qtexto(escolhida));
  } else {
    // Adding the first item to an empty combo box selects it, so the selection has to be undone
    // before the old text returns.
    setCurrentIndex(-1);
    setEditText(antes);
  }
}

void SeletorColuna::escolher(const QString& coluna) {
  const int indice = findData(coluna);
  if (indice >= 0) {
    setCurrentIndex(indice);
  } else {
    setCurrentIndex(-1);
    setEditText(coluna);
  }
}

std::string SeletorColuna::coluna_escolhida() const {
  const QString digitado = currentText().trimmed();
  if (count() == 0) {
    // Nothing to choose from yet: the stage itself refuses a name its table lacks.
    if (digitado.isEmpty()) throw ValueError("Escolha uma coluna.");
    return texto_std(digitado);
  }
  // The exact pass runs over the whole list before the case-blind one. With stored names "ID" and
  // "id", typing "id" gives "id", although "ID" comes first.
  for (Qt::CaseSensitivity caixa : {Qt::CaseSensitive, Qt::CaseInsensitive})
    for (int i = 0; i < count(); ++i)
      if (itemData(i).toString().compare(digitado, caixa) == 0 || itemText(i).compare(digitado, caixa) == 0)
        return texto_std(itemData(i).toString());
  QStringList validas;
  for (int i = 0; i < count(); ++i) {
    const QString armazenado = itemData(i).toString();
    // The stored name is added only when the title differs, as in "Texto limpo (texto_limpo)".
    validas << (itemText(i) == armazenado ? armazenado : QString("%1 (%2)").arg(itemText(i), armazenado));
  }
  const std::string inicio = digitado.isEmpty() ? std::string("Escolha uma coluna do dataset.")
                                                : "A coluna \"" + texto_std(digitado) + "\" não existe no dataset.";
  throw ValueError(inicio + " Colunas válidas: " + texto_std(validas.join(", ")) + ".");
}

std::vector<std::string> colunas_do_dataset_ativo(ProjectStore* store) {
  if (!store) return {};
  try {
    return store->colunas_dataset();
  } catch (const Error&) {
    return {};
  }
}

}  // namespace corvela
