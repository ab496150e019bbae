#pragma once
// Names a field for screen readers after the label shown beside it.
class QLabel;
class QWidget;

namespace corvela {

// The label becomes the field's buddy (its mnemonic focuses the field and a
// reader announces the label with it) and the field's accessible name is the
// label's text without "&" and a final ":".
void nomear_pelo_rotulo(QWidget* campo, QLabel* rotulo);

}  // namespace corvela
