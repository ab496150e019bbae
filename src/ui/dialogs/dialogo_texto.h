#pragma once
// Long fixed texts (help, licence, development notes) in a read-only window.
#include <QString>

class QDialog;
class QWidget;

namespace corvela {

// Opens the window and returns at once; the window is modal and deletes itself on close.
QDialog* abrir_dialogo_texto(QWidget* parent, const QString& titulo, const QString& texto);

}  // namespace corvela
