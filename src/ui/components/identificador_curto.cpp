#include "components/identificador_curto.h"

namespace corvela {

QString id_curto(const QString& id) {
  // Cutting one or two characters would hide nothing worth the ellipsis.
  if (id.size() <= CARACTERES_ID_CURTO + 2) return id;
  return id.left(CARACTERES_ID_CURTO) + QString::fromUtf8("…");
}

QString id_curto(const std::string& id) { return id_curto(QString::fromStdString(id)); }

QString dica_id_completo(const QString& id) { return QString::fromUtf8("Identificador completo: %1").arg(id); }

}  // namespace corvela
