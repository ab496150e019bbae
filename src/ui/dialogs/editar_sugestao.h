#pragma once
// The editor of one cleaning suggestion: the researcher writes the treated
// text; the original stays preserved in the dataset.
#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace corvela {

class EditarSugestao : public QDialog {
  Q_OBJECT

 public:
  // `ao_salvar` receives the box's text when "Salvar edição" is pressed; the dialog then closes.
  EditarSugestao(QWidget* parent, const QString& sugestao, std::function<void(const QString&)> ao_salvar);

  QPlainTextEdit* texto = nullptr;
  QPushButton* botao_salvar = nullptr;
};

// Opens the editor over `parent`; it is modal once shown and deletes itself on close.
EditarSugestao* abrir_editar_sugestao(QWidget* parent, const QString& sugestao,
                                      std::function<void(const QString&)> ao_salvar);

}  // namespace corvela
