#pragma once
// The box that follows a backup or a restore running on a worker: what is
// being done, a busy bar and "Cancelar". Closing it asks to cancel too; the
// window closes it when the work ends.
#include <QDialog>

#include "common/cancel_event.h"

class QLabel;
class QPushButton;

namespace corvela {

class ProgressoBackup : public QDialog {
  Q_OBJECT

 public:
  ProgressoBackup(QWidget* pai, const QString& titulo, const QString& texto);

  const CancelEventPtr& cancelamento() const { return cancelamento_; }
  // Closes the box for good, once the work has ended.
  void concluir();

  QPushButton* botao_cancelar() const { return cancelar_; }

 protected:
  void reject() override;

 private:
  CancelEventPtr cancelamento_ = novo_cancel_event();
  QLabel* texto_ = nullptr;
  QPushButton* cancelar_ = nullptr;
  bool concluido_ = false;
};

}  // namespace corvela
