#pragma once
// The field that names a column: an editable drop-down of the dataset's
// columns by readable title, each entry keeping the stored name the stage
// receives. A typed stored name or title is accepted; anything else is
// refused with the list of the valid ones.
#include <QComboBox>
#include <string>
#include <vector>

namespace corvela {

class ProjectStore;

class SeletorColuna : public QComboBox {
  Q_OBJECT

 public:
  // `preferidas`: the defaults, in order, selected when the dataset has one of them.
  SeletorColuna(QWidget* parent, std::vector<std::string> preferidas);

  // Offers `colunas`; what was chosen stays chosen when it is still among them.
  void oferecer(const std::vector<std::string>& colunas);
  // The stored name of the chosen column. ValueError for an empty field or a
  // name the dataset does not have, listing the columns offered.
  std::string coluna_escolhida() const;
  // Shows the column whose stored name is `coluna` (typed as is when it is not offered).
  void escolher(const QString& coluna);

 private:
  std::vector<std::string> preferidas_;
};

// The columns of the project's active dataset; none without a project, an
// active dataset or a readable contract (the stage then says what is wrong).
std::vector<std::string> colunas_do_dataset_ativo(ProjectStore* store);

}  // namespace corvela
