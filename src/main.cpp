#include <QApplication>

#include <clocale>

#include "components/acessibilidade.h"
#include "project_manager/project_manager_app.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  QApplication app(argc, argv);
  corvela::instalar_acessibilidade();
  auto* launcher = new corvela::ProjectManagerApp;
  // Destroying the launcher ends the program.
  QObject::connect(launcher, &QObject::destroyed, &app, &QApplication::quit);
  launcher->show();
  return app.exec();
}
