#pragma once
// What a screen reader would announce without a name.
#include <QStringList>

class QWidget;

namespace corvela::teste_ui {

// Input fields, check boxes, drop-downs, spin boxes and item views (tables,
// lists) inside `raiz`'s window that have neither an accessible name nor a
// label pointing at them (a QLabel buddy, read through QAccessible's label
// relation), each as "Classe 'objectName' em 'nome da janela'". Parts of a
// composite widget (the editor of a drop-down, the list of its popup, a
// table's headers) are named by the widget that holds them.
QStringList campos_sem_nome(QWidget* raiz);

}  // namespace corvela::teste_ui
