#pragma once
// The Alt+letter keys a window offers: the "&" of its buttons, of the labels
// that lead to a field, of group boxes, tabs and the menu bar.
#include <QStringList>

class QWidget;

namespace corvela::teste_ui {

// Every Alt+letter that two or more widgets a person can reach in `janela`
// answer to (hidden ones answer to nothing; disabled ones will when enabled),
// each as "Alt+S: Salvar, Selecionar".
QStringList mnemonicos_repetidos(const QWidget* janela);

// The visible push and tool buttons with text inside `raiz` that have no
// mnemonic although one of their letters is free in `janela`. A text repeated
// on several buttons (one per card or row) cannot give each its own key and
// is left out.
QStringList botoes_sem_mnemonico(const QWidget* janela, const QWidget* raiz);

}  // namespace corvela::teste_ui
