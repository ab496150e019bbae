#include "components/rolagem_da_pagina.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace corvela {

RolagemDaPagina::RolagemDaPagina(QScrollArea* pagina) : QObject(pagina), pagina_(pagina) {}

void RolagemDaPagina::acompanhar_caixas() {
  if (!pagina_->widget()) return;
  for (auto* caixa : pagina_->widget()->findChildren<QAbstractScrollArea*>()) {
    // Installed again it is not doubled: Qt keeps one entry per filter.
    caixa->viewport()->removeEventFilter(this);
    caixa->viewport()->installEventFilter(this);
  }
}

bool RolagemDaPagina::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::Wheel) return false;
  auto* caixa = qobject_cast<QAbstractScrollArea*>(alvo->parent());
  if (!caixa) return false;
  const int delta = static_cast<QWheelEvent*>(evento)->angleDelta().y();
  const QScrollBar* propria = caixa->verticalScrollBar();
  const bool no_limite = delta > 0 ? propria->value() <= propria->minimum() : propria->value() >= propria->maximum();
  if (delta == 0 || !no_limite) return false;
  QScrollBar* barra = pagina_->verticalScrollBar();
  // Three steps a notch, as the desktop scrolls by default.
  barra->setValue(barra->value() - delta / 120 * 3 * barra->singleStep());
  return true;
}

}  // namespace corvela
