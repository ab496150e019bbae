/*
 * Shows the progress of a backup or restore and turns every attempt to close the box into a
 * request to cancel. The worker reports through acompanhamento, while reject only sets the shared
 * cancel event and leaves the box open. It goes away once concluir is called.
 */
#include "main_window/progresso_backup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/estilo.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {
// A fixed scale, because the bar counts in int and byte totals can exceed that.
constexpr int PASSOS_BARRA = 1000;

QString megabytes(quint64 bytes) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}
}  // namespace

ProgressoBackup::ProgressoBackup(QWidget* pai, const QString& titulo, const QString& texto) : QDialog(pai) {
  setObjectName("progresso_backup");
  setWindowTitle(titulo);
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  texto_ = new QLabel(texto);
  texto_->setWordWrap(true);
  texto_->setMinimumWidth(360);
  layout->addWidget(texto_);
  barra_ = new QProgressBar;
  // Busy until the work reports its first bytes.
  barra_->setRange(0, 0);
  barra_->setTextVisible(false);
  layout->addWidget(barra_);
  auto* botoes = new QDialogButtonBox;
  cancelar_ = botoes->addButton(QString::fromUtf8("&Cancelar"), QDialogButtonBox::RejectRole);
  connect(cancelar_, &QPushButton::clicked, this, &ProgressoBackup::reject);
  layout->addWidget(botoes);
}

Acompanhamento ProgressoBackup::acompanhamento() {
  QPointer<QObject> caixa(this);
  auto relatar = [caixa, this](size_t feitos, size_t total, const std::string& passo) {
    entregar_se_vivo(caixa, [this, texto = qtexto(passo), feitos, total] { mostrar_bytes(texto, feitos, total); });
  };
  return {cancelamento_, std::move(relatar), {}};
}

void ProgressoBackup::mostrar_bytes(const QString& passo, quint64 feitos, quint64 total) {
  // After "Cancelar" the box says it is stopping; a late report must not hide that.
  if (cancelamento_->is_set() || concluido_) return;
  barra_->setRange(0, PASSOS_BARRA);
  // 12.5 of 80 MB gives 156 of 1000 steps. The cap keeps an overshoot at the end of the bar, and a
  // zero total shows 0 instead of dividing by it.
  barra_->setValue(total ? static_cast<int>(double(std::min(feitos, total)) / double(total) * PASSOS_BARRA) : 0);
  texto_->setText(QString::fromUtf8("%1: %2 de %3 MB").arg(passo, megabytes(feitos), megabytes(total)));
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
  // Must be set before close(), which goes through reject() and would otherwise be taken for a
  // cancel and leave the box open.
  concluido_ = true;
  close();
  deleteLater();
}

}  // namespace corvela
