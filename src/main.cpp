#include <QApplication>
#include <QMainWindow>

#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  QApplication app(argc, argv);
  QMainWindow janela;
  janela.setWindowTitle(QString::fromUtf8("Corvela Lab — selecione um projeto"));
  janela.resize(960, 640);
  janela.show();
  return app.exec();
}
