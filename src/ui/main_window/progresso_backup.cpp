#include "main_window/progresso_backup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvela {

ProgressoBackup::ProgressoBackup(QWidget* pai, const QString& titulo, const QString& texto) : QDialog(pai) {
  setObjectName("progresso_backup");
  setWindowTitle(titulo);
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  texto_ = new QLabel(texto);
  texto_->setWordWrap(true);
  texto_->setMinimumWidth(360);
  layout->addWidget(texto_);
  auto* barra = new QProgressBar;
  // The copy reports no fraction: the bar shows that it is still working.
  barra->setRange(0, 0);
  barra->setTextVisible(false);
  layout->addWidget(barra);
  auto* botoes = new QDialogButtonBox;
  cancelar_ = botoes->addButton(QString::fromUtf8("&Cancelar"), QDialogButtonBox::RejectRole);
  connect(cancelar_, &QPushButton::clicked, this, &ProgressoBackup::reject);
  layout->addWidget(botoes);
}

void ProgressoBackup::reject() {
  if (concluido_) {
    QDialog::reject();
    return;
  }
  // The box stays until the worker stops: the window learns of the end from it.
  cancelamento_->set();
  cancelar_->setEnabled(false);
  texto_->setText(QString::fromUtf8("Cancelando… o que já foi gravado será descartado."));
}

void ProgressoBackup::concluir() {
  concluido_ = true;
  close();
  deleteLater();
}

}  // namespace corvela
