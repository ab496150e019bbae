#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <clocale>
#include <exception>

#include "common/mensagem_de_falha.h"
#include "components/acessibilidade.h"
#include "components/estilo.h"
#include "components/traducao.h"
#include "dialogs/dialogos.h"
#include "project_manager/project_manager_app.h"

namespace {

// The last line of defence: a failure that escaped a screen's own handling
// (a file-system error a button did not expect) is shown, and the program,
// with the researcher's open project, goes on instead of aborting.
class Aplicacao : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* destino, QEvent* evento) override {
    try {
      return QApplication::notify(destino, evento);
    } catch (const std::exception& e) {
      // One box at a time: a failure while the box itself is drawn is not shown again.
      if (mostrando_) return false;
      mostrando_ = true;
      corvela::dialogos().erro(activeWindow(), QString::fromUtf8("Operação não concluída"),
                               corvela::qtexto(corvela::mensagem_de_falha(e)));
      mostrando_ = false;
    }
    return false;
  }

 private:
  bool mostrando_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  Aplicacao app(argc, argv);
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
