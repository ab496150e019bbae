#pragma once
// Isolation and helpers of every UI test program: HOME, the projects
// registry, the credentials file, the log and the data folder live in a
// temporary folder created before anything else runs.
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <string>

namespace corvela::teste_ui {

// Creates the temporary folder and points every per-user path into it.
void preparar_ambiente();
const std::filesystem::path& pasta_teste();
// A new empty folder inside the temporary folder.
std::filesystem::path nova_pasta(const std::string& prefixo = "t");
// Saves a widget's picture as CORVELA_BUILD_DIR/capturas/<nome>.png and returns the path.
std::filesystem::path capturar(QWidget* widget, const std::string& nome);

}  // namespace corvela::teste_ui

// main() of a UI test program: isolates the paths first, then runs the Qt Test class.
#define CORVELA_UI_TEST_MAIN(Classe)         \
  int main(int argc, char** argv) {          \
    corvela::teste_ui::preparar_ambiente();  \
    QApplication app(argc, argv);            \
    Classe teste;                            \
    return QTest::qExec(&teste, argc, argv); \
  }
