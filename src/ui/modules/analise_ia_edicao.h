#pragma once
// "Editar sugestão da IA": the three rewritable fields of one suggestion.
// Saving hands the new values to the screen, which says whether the dialog
// may close (it stays open while the researcher is not identified).
#include <QDialog>
#include <functional>

#include "services/stage_actions/decisoes_ia.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class EdicaoSugestaoIA : public QDialog {
  Q_OBJECT

 public:
  EdicaoSugestaoIA(QWidget* parent, const SugestaoIA& atual, std::function<bool(const SugestaoIA&)> ao_salvar);

  SugestaoIA valores() const;

  QLineEdit* categoria = nullptr;
  QPlainTextEdit* justificativa = nullptr;
  QPlainTextEdit* observacoes = nullptr;
  QPushButton* botao_cancelar = nullptr;
  QPushButton* botao_salvar = nullptr;

 private:
  std::function<bool(const SugestaoIA&)> ao_salvar_;
};

}  // namespace corvela
