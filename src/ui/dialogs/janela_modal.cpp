/*
 * Shows a window that deletes itself on close, then raises it and sets the focus from a short
 * timer, leaving the caller free to go on.
 */
#include "dialogs/janela_modal.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace corvela {

void abrir_como_modal(QWidget* janela, QWidget* foco) {
  janela->setAttribute(Qt::WA_DeleteOnClose);
  // Set before show(), since Qt applies a new modality to a visible window only after it is hidden
  // and shown again.
  janela->setWindowModality(Qt::ApplicationModal);
  janela->show();
  QPointer<QWidget> alvo(janela), campo(foco);
  QTimer::singleShot(50, janela, [alvo, campo] {
    if (!alvo) return;
    alvo->raise();
    alvo->activateWindow();
    if (campo)
      campo->setFocus(Qt::OtherFocusReason);
    else
      alvo->setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace corvela
