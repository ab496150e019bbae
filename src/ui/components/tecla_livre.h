#pragma once
// A button shown on many screens (the demonstration's strip and tutorial
// panel) takes, each time it appears, the first of its letters that no other
// reachable widget of its window answers to as Alt+letter; none when every
// letter is taken.
class QAbstractButton;

namespace corvela {

void dar_tecla_livre(QAbstractButton* botao);

}  // namespace corvela
