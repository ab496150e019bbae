#pragma once
// The editor of one dictionary row: category, term and observation.
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvela {

struct TermoDicionario {
  QString categoria;
  QString termo;
  QString observacao;
};

class EditarTermo : public QDialog {
  Q_OBJECT

 public:
  // `ao_salvar` receives the three fields, trimmed, when "Salvar alteração" is
  // pressed with a term; the dialog then closes. `categorias` are those already
  // used, offered in the category field.
  EditarTermo(QWidget* parent, const TermoDicionario& termo, const QStringList& categorias,
              std::function<void(const TermoDicionario&)> ao_salvar);

  QComboBox* categoria = nullptr;
  QLineEdit* termo = nullptr;
  QLineEdit* observacao = nullptr;
  QPushButton* botao_cancelar = nullptr;
  QPushButton* botao_salvar = nullptr;
  QLabel* aviso = nullptr;  // why the term was not saved
};

// Opens the editor above the main window; shortly after, it comes to the
// front, the first field takes the focus and it becomes modal. Escape cancels.
EditarTermo* abrir_editar_termo(QWidget* parent, const TermoDicionario& termo, const QStringList& categorias,
                                std::function<void(const TermoDicionario&)> ao_salvar);

}  // namespace corvela
