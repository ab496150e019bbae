/*
 * Walks the widgets under a root and lists the input fields for which a screen reader would have
 * no name to announce. Each candidate passes the kind, window and composite filters before its
 * name is looked up.
 */
#include "nomes_acessiveis.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace corvela::teste_ui {

namespace {

// Header views are item views too, but they are parts of a table and not fields.
bool e_campo(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
         (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w));
}

// Combo and spin boxes contain inner editors or lists that would be reported separately. The walk
// starts at the parent, so the box itself is still checked.
bool parte_de_outro(QWidget* w) {
  for (QWidget* acima = w->parentWidget(); acima; acima = acima->parentWidget())
    if (qobject_cast<QComboBox*>(acima) || qobject_cast<QAbstractSpinBox*>(acima)) return true;
  return false;
}

// The name a reader announces for the field; a check box's own text is its label.
QString nome_lido(QWidget* w) {
  if (!w->accessibleName().trimmed().isEmpty()) return w->accessibleName();
  if (auto* caixa = qobject_cast<QCheckBox*>(w); caixa && !caixa->text().trimmed().isEmpty()) return caixa->text();
  QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(w);
  if (!interface) return {};
  // Covers names given from outside the field, such as a QLabel whose buddy it is.
  for (const auto& [rotulo, relacao] : interface->relations(QAccessible::Label)) {
    Q_UNUSED(relacao);
    if (rotulo && !rotulo->text(QAccessible::Name).trimmed().isEmpty()) return rotulo->text(QAccessible::Name);
  }
  return {};
}

}  // namespace

QStringList campos_sem_nome(QWidget* raiz) {
  QStringList sem_nome;
  for (QWidget* w : raiz->findChildren<QWidget*>()) {
    // findChildren also reaches dialogs parented to this tree; comparing windows leaves their
    // fields out.
    if (!e_campo(w) || w->window() != raiz->window() || parte_de_outro(w)) continue;
    if (nome_lido(w).trimmed().isEmpty())
      sem_nome << QStringLiteral("%1 '%2' em '%3'")
                      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                           raiz->window()->windowTitle());
  }
  return sem_nome;
}

}  // namespace corvela::teste_ui
