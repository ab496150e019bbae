#pragma once
// A button shown on many screens (the demonstration's strip and tutorial
// panel) takes, each time it appears, the first of its letters that no other
// reachable widget of its window answers to as Alt+letter; none when every
// letter is taken.
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace corvela {

void dar_tecla_livre(QAbstractButton* botao);

// The texts of `janela`'s reachable widgets other than `fora` that may carry
// an Alt+letter: buttons, labels with a buddy, group boxes, tabs and menus.
QStringList textos_com_mnemonico(const QWidget* janela, const QWidget* fora = nullptr);

}  // namespace corvela
