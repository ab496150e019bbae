#include "components/nome_acessivel.h"

#include <QLabel>
#include <QRegularExpression>

namespace corvela {

void nomear_pelo_rotulo(QWidget* campo, QLabel* rotulo) {
  rotulo->setBuddy(campo);
  QString nome = rotulo->text();
  // "&&" shows one ampersand; a single "&" only marks the mnemonic.
  nome.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  if (nome.endsWith(QLatin1Char(':'))) nome.chop(1);
  campo->setAccessibleName(nome.trimmed());
}

}  // namespace corvela
