/*
 * Sets the default locale first and then loads Qt's qtbase catalogue, so numbers and dates follow
 * pt_BR even when the catalogue cannot be loaded.
 */
#include "components/traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace corvela {

bool instalar_traducao_qt(QCoreApplication& app) {
  const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
  QLocale::setDefault(brasil);
  auto* traducao = new QTranslator(&app);
  if (!traducao->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Deleted now, or the unused translator would stay until app is destroyed.
    delete traducao;
    return false;
  }
  return QCoreApplication::installTranslator(traducao);
}

}  // namespace corvela
