#include "components/acessibilidade.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>

namespace corvela {

namespace {

// Qt's own interface for a plain scroll area lists its scroll bars only while they are visible and reads the
// child a screen reader asks for without a bounds check. A bar that hides between the reader's "how many
// children" and "child i" (a page of the stack or a window hidden, a content that now fits) sends it past the
// list's end and the program crashes. The generic widget interface lists the bars always, with their own
// visibility states, and answers an index out of range with no child.
QAccessibleInterface* area_de_rolagem(const QString& classe, QObject* objeto) {
  // Subclasses with their own interface (tables, lists, text editors) match under their own name first.
  if (classe != QLatin1String("QScrollArea") && classe != QLatin1String("QAbstractScrollArea")) return nullptr;
  auto* area = qobject_cast<QAbstractScrollArea*>(objeto);
  return area ? new QAccessibleWidget(area, QAccessible::Client) : nullptr;
}

}  // namespace

void instalar_acessibilidade() { QAccessible::installFactory(area_de_rolagem); }

}  // namespace corvela
