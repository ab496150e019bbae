/*
 * Builds the results box, already named and sized, and hands it back for the screen to write into.
 */
#include "components/caixa_resultado.h"

#include <QLayout>
#include <QPlainTextEdit>

namespace corvela {

QPlainTextEdit* caixa_resultado(QWidget* parent) {
  auto* caixa = new QPlainTextEdit(parent);
  caixa->setObjectName("caixa_resultado");
  caixa->setAccessibleName(QString::fromUtf8("Resultado"));
  caixa->setFixedHeight(100);
  caixa->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Real content, not a placeholder: appended lines would follow it.
  caixa->setPlainText(QString::fromUtf8(TEXTO_CAIXA_RESULTADO));
  if (parent && parent->layout()) parent->layout()->addWidget(caixa);
  return caixa;
}

}  // namespace corvela
