#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <clocale>

#include "components/acessibilidade.h"
#include "components/estilo.h"
#include "components/traducao.h"
#include "project_manager/project_manager_app.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  QApplication app(argc, argv);
  corvela::instalar_traducao_qt(app);
  // The desktop's menu entry and icon: the window manager groups the windows with the entry and shows its icon.
  QApplication::setDesktopFileName(QStringLiteral("corvela-lab"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("corvela-lab"), QIcon(corvela::logo(256))));
  corvela::instalar_acessibilidade();
  auto* launcher = new corvela::ProjectManagerApp;
  // Destroying the launcher ends the program.
  QObject::connect(launcher, &QObject::destroyed, &app, &QApplication::quit);
  launcher->show();
  return app.exec();
}
