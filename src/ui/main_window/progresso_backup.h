#pragma once
// The box that follows a backup or a restore running on a worker: what is
// being done, in bytes ("Cópia do banco: 12,5 de 80,0 MB"), a bar that follows
// them and "Cancelar". Closing it asks to cancel too; the window closes it
// when the work ends.
#include <QDialog>

#include "common/acompanhamento.h"
#include "common/cancel_event.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvela {

class ProgressoBackup : public QDialog {
  Q_OBJECT

 public:
  ProgressoBackup(QWidget* pai, const QString& titulo, const QString& texto);

  const CancelEventPtr& cancelamento() const { return cancelamento_; }
  // For the worker: the stop, and the bytes of each step, shown here on the UI thread.
  Acompanhamento acompanhamento();
  void mostrar_bytes(const QString& passo, quint64 feitos, quint64 total);
  // Closes the box for good, once the work has ended.
  void concluir();

  QPushButton* botao_cancelar() const { return cancelar_; }
  QProgressBar* barra() const { return barra_; }
  QLabel* texto() const { return texto_; }

 protected:
  void reject() override;

 private:
  CancelEventPtr cancelamento_ = novo_cancel_event();
  QLabel* texto_ = nullptr;
  QProgressBar* barra_ = nullptr;
  QPushButton* cancelar_ = nullptr;
  bool concluido_ = false;
};

}  // namespace corvela
