/*
 * Builds one temporary folder per test program and redirects the process to it through environment
 * variables. preparar_ambiente() must run before QApplication exists, since Qt picks its platform
 * and screen at construction. The folder's path lives in a single static object that the other
 * helpers read, and its destructor removes the tree when the program ends.
 */
#include "ambiente_ui.h"

#include <unistd.h>
#include <QPixmap>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace corvela::teste_ui {

namespace {

struct Pasta {
  fs::path raiz;
  ~Pasta() {
    // The error_code form keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    if (!raiz.empty()) fs::remove_all(raiz, ec);
  }
};

Pasta& pasta() {
  static Pasta p;
  return p;
}

}  // namespace

namespace {

// The offscreen platform's own screen is 800×600, smaller than any screen the
// window is made for: the tests get a 1920×1080 desktop, and the laptop's
// 1366×768 is tested by sizing the window to it.
void usar_tela_de_desktop() {
  const char* plataforma = std::getenv("QT_QPA_PLATFORM");
  // Any other platform chosen by the caller, such as xcb, is respected; only an unset variable or
  // plain "offscreen" gets the configured screen.
  if (plataforma && std::string(plataforma) != "offscreen") return;
  const fs::path config = pasta().raiz / "tela_offscreen.json";
  std::ofstream(config) << R"({"screens": [{"name": "Tela", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                        << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
}

}  // namespace

void preparar_ambiente() {
  std::setlocale(LC_ALL, "C.UTF-8");
  std::string modelo = (fs::temp_directory_path() / "corvela-ui-XXXXXX").string();
  // mkdtemp writes the unique suffix over the X characters in place, so it needs a modifiable
  // string.
  pasta().raiz = mkdtemp(modelo.data());
  const fs::path home = pasta().raiz / "home";
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("CORVELALAB_PROJECTS_FILE", (home / "projects.json").c_str(), 1);
  setenv("CORVELALAB_CREDENTIALS_FILE", (home / ".env_chaves").c_str(), 1);
  setenv("CORVELALAB_LOG_FILE", (home / "operacoes.log").c_str(), 1);
  setenv("CORVELALAB_DATA_DIR", (home / "dados").c_str(), 1);
  // Nothing may reach a real service from a UI test.
  setenv("CORVELALAB_YOUTUBE_API_BASE", "http://127.0.0.1:9", 1);
  for (const char* chave : {"YOUTUBE_API_KEY", "GEMINI_API_KEY", "OPENROUTER_API_KEY"}) unsetenv(chave);
  usar_tela_de_desktop();
  const fs::path runtime = pasta().raiz / "runtime";
  fs::create_directories(runtime);
  // Owner-only access is what the XDG runtime directory requires.
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  // The final 0 keeps a value that is already set, unlike the 1 used above.
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
}

const fs::path& pasta_teste() { return pasta().raiz; }

fs::path nova_pasta(const std::string& prefixo) {
  static std::atomic<int> n{0};
  // The counter is shared by all prefixes: "ciclo" and then "locais" could give ciclo_1 and
  // locais_2, so no name repeats within a run.
  fs::path p = pasta_teste() / (prefixo + "_" + std::to_string(++n));
  fs::create_directories(p);
  return p;
}

fs::path capturar(QWidget* widget, const std::string& nome) {
  const fs::path pasta_capturas = fs::path(CORVELA_BUILD_DIR) / "capturas";
  fs::create_directories(pasta_capturas);
  const fs::path arquivo = pasta_capturas / (nome + ".png");
  widget->grab().save(QString::fromStdString(arquivo.string()), "PNG");
  return arquivo;
}

}  // namespace corvela::teste_ui
