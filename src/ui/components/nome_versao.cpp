/*
 * Builds the label of a dataset version, leaving out the version when it is zero or negative and
 * the stage when it is empty.
 */
#include "components/nome_versao.h"

#include "components/estilo.h"

namespace corvela {

QString rotulo_etapa(const std::string& etapa) {
  const QString texto = qtexto(etapa);
  return texto.isEmpty() ? texto : texto.left(1).toUpper() + texto.mid(1);
}

QString nome_versao(const std::string& nome, int64_t versao, const std::string& etapa) {
  QString texto = qtexto(nome);
  if (versao > 0) texto += QString::fromUtf8(" · v%1").arg(versao);
  if (!etapa.empty()) texto += QString::fromUtf8(" · ") + rotulo_etapa(etapa);
  return texto;
}

}  // namespace corvela
