#pragma once
// The dialogs of the shell open without blocking their caller and, 50 ms later,
// come to the front, take the focus and hold the application's input until closed.
class QWidget;

namespace corvela {

void abrir_como_modal(QWidget* janela, QWidget* foco = nullptr);

}  // namespace corvela
