#pragma once
// What the program hands to screen readers, where Qt's own answer is unsafe.

namespace corvela {

// Call once, after the QApplication exists and before any window is shown.
void instalar_acessibilidade();

}  // namespace corvela
