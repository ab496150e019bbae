// The menu bar of the main window.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "dialogs/dialogo_texto.h"
#include "dialogs/textos.h"
#include "main_window/corvela_lab_app.h"

namespace corvela {

namespace {

// Copy, paste, cut and select-all go to whichever widget has the focus.
void enviar_ao_foco(const char* metodo) {
  // invokeMethod finds the slot by its name at run time. If the focused widget has none with that
  // name the call has no effect, and with no focus nothing is called.
  if (QWidget* foco = QApplication::focusWidget()) QMetaObject::invokeMethod(foco, metodo);
}

}  // namespace

// Creates the three menus in the order they appear on the bar. The constructor calls it once; a
// second call would add the menus again.
void CorvelaLabApp::montar_menus() {
  QMenu* arquivo = menuBar()->addMenu(QString::fromUtf8("Arquivo"));
  // The four keys of the whole application act on this window.
  auto comando = [this](QMenu* menu, const char* texto, const char* tecla, void (CorvelaLabApp::*acao)()) {
    QAction* item = menu->addAction(QString::fromUtf8(texto), this, acao);
    // Passing null as the key leaves the entry reachable by menu only.
    if (tecla) {
      item->setShortcut(QKeySequence(QString::fromLatin1(tecla)));
      // Makes the key work from any window of the application, not just while this one is active.
      item->setShortcutContext(Qt::ApplicationShortcut);
    }
    return item;
  };
  comando(arquivo, "Abrir...", "Ctrl+O", &CorvelaLabApp::abrir);
  comando(arquivo, "Salvar", "Ctrl+S", &CorvelaLabApp::salvar);
  comando(arquivo, "Criar backup...", "Ctrl+Shift+S", &CorvelaLabApp::salvar_como);
  comando(arquivo, "Restaurar backup...", nullptr, &CorvelaLabApp::restaurar_backup);
  arquivo->addSeparator();
  comando(arquivo, "Sair", "Ctrl+Q", &CorvelaLabApp::sair);

  // The edit keys belong to the text widgets' own bindings: the menu only shows them.
  QMenu* editar = menuBar()->addMenu(QString::fromUtf8("Editar"));
  const std::tuple<const char*, const char*, const char*> edicoes[] = {
      {"Copiar", "Ctrl+C", "copy"}, {"Colar", "Ctrl+V", "paste"}, {"Recortar", "Ctrl+X", "cut"}};
  for (const auto& [texto, tecla, metodo] : edicoes) {
    // Lambdas cannot capture a structured binding in C++17, so the pointer is copied first; the
    // literal behind it lives as long as the program.
    const char* slot = metodo;
    // The part after the tab is only displayed as a key hint; no QAction shortcut is set here.
    editar->addAction(QString::fromUtf8("%1\t%2").arg(QString::fromUtf8(texto), QString::fromLatin1(tecla)),
                      [slot] { enviar_ao_foco(slot); });
  }
  editar->addSeparator();
  editar->addAction(QString::fromUtf8("Selecionar tudo\tCtrl+A"), [] { enviar_ao_foco("selectAll"); });

  QMenu* sobre = menuBar()->addMenu(QString::fromUtf8("Sobre"));
  const std::tuple<const char*, const char*, const char*> textos[] = {
      {"Ajuda", "Ajuda", TEXTO_AJUDA},
      {"Licença (Creative Commons)", "Licença", TEXTO_LICENCA},
      {"Desenvolvimento", "Desenvolvimento", TEXTO_DESENVOLVIMENTO}};
  for (const auto& [entrada, titulo, texto] : textos) {
    // The dialog title may be shorter than the menu entry: "Licença (Creative Commons)" opens a
    // dialog called "Licença". Both texts are captured by value, since the lambda outlives the
    // loop.
    const QString nome = QString::fromUtf8(titulo), conteudo = QString::fromUtf8(texto);
    sobre->addAction(QString::fromUtf8(entrada), this, [this, nome, conteudo] { abrir_dialogo_texto(this, nome, conteudo); });
  }
}

}  // namespace corvela
