// The launcher's demonstration actions: open it (with the short tutorial when
// asked), make an editable copy of it, rebuild it. Building runs here on the UI
// thread: it is small and takes well under a second.
#include "common/mensagem_de_falha.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "project_manager/project_manager_app.h"
#include "services/demo_project/demo_project.h"
#include "services/project_store/project_store.h"

namespace corvela {

// The tutorial question comes first, but its answer is used only once the demonstration has
// opened. A failure to open it leaves the launcher as it was.
void ProjectManagerApp::_abrir_demonstracao() {
  const bool tutorial = dialogos().sim_nao(
      this, QString::fromUtf8("Modo da demonstração"),
      QString::fromUtf8("Deseja acompanhar o tutorial breve?\n\nSim: mostrar as orientações de cada etapa.\n"
                        "Não: explorar livremente."));
  std::shared_ptr<ProjectStore> demonstracao;
  try {
    demonstracao = abrir_ou_criar_demonstracao();
  } catch (const std::exception& e) {
    dialogos().erro(this, QString::fromUtf8("Demonstração indisponível"), qtexto(mensagem_de_falha(e)));
    return;
  }
  _entrar_no_projeto(std::move(demonstracao), false);
  // The window is tested again before each use, because entering the project may show a warning
  // dialog, and the window can be closed while a dialog is up.
  if (tutorial && janela_principal_) janela_principal_->iniciar_tutorial();
  if (tutorial && janela_principal_)
    dialogos().info(janela_principal_, QString::fromUtf8("Demonstração sintética"),
                    QString::fromStdString(texto_tutorial()) +
                        QString::fromUtf8("\n\nUse o gerenciador para criar uma cópia editável quando desejar."));
}

void ProjectManagerApp::_criar_copia_demonstracao() {
  const QString pasta = dialogos().escolher_pasta(this, QString::fromUtf8("Escolha onde guardar a cópia editável"));
  // An empty path means that no folder was chosen.
  if (pasta.isEmpty()) return;
  std::shared_ptr<ProjectStore> copia;
  try {
    copia = copiar_demonstracao(texto_std(pasta));
  } catch (const std::exception& e) {
    dialogos().erro(this, QString::fromUtf8("Cópia não criada"), qtexto(mensagem_de_falha(e)));
    return;
  }
  _entrar_no_projeto(std::move(copia), false);
}

// Copies the demonstration while its window is open, then swaps that window for one on the copy,
// on the screen named by `tela`.
void ProjectManagerApp::_copiar_demonstracao_aberta(const QString& tela) {
  // The launcher is hidden while a project is open, so the dialogs belong to the main window when
  // there is one.
  QWidget* dono = janela_principal_ ? static_cast<QWidget*>(janela_principal_) : this;
  const QString pasta = dialogos().escolher_pasta(dono, QString::fromUtf8("Escolha onde guardar a cópia editável"));
  if (pasta.isEmpty()) return;
  // The demonstration stays open while it is copied: read-only, it has nothing unwritten.
  std::shared_ptr<ProjectStore> copia;
  // Copying comes before leaving the demonstration, so a failed copy leaves the user where they
  // were.
  try {
    copia = copiar_demonstracao(texto_std(pasta));
  } catch (const std::exception& e) {
    dialogos().erro(dono, QString::fromUtf8("Cópia não criada"), qtexto(mensagem_de_falha(e)));
    return;
  }
  // This refuses to leave while an operation runs, and reports that only by keeping
  // janela_principal_ set; hence the test that follows.
  _retornar_ao_gerenciador();
  // An operation started meanwhile keeps the demonstration open; the copy waits in its folder.
  if (janela_principal_) {
    copia->close();
    return;
  }
  _entrar_no_projeto(std::move(copia), false);
  // janela_principal_ now points to the window of the copy, not to the one that was open when the
  // method began.
  if (janela_principal_ && !tela.isEmpty()) janela_principal_->mostrar(tela);
}

void ProjectManagerApp::_reiniciar_demonstracao() {
  if (!dialogos().sim_nao(this, QString::fromUtf8("Reiniciar demonstração"),
                          QString::fromUtf8("A demonstração original será recriada com dados sintéticos. Projetos "
                                            "de pesquisa não serão alterados. Continuar?")))
    return;
  try {
    // The rebuilt store comes back open, and the launcher does not enter it, so it is closed at
    // once. Closing inside the try means that a failure there is reported as well.
    criar_ou_reiniciar_demonstracao()->close();
  } catch (const std::exception& e) {
    dialogos().erro(this, QString::fromUtf8("Demonstração não reiniciada"), qtexto(mensagem_de_falha(e)));
    return;
  }
  dialogos().info(this, QString::fromUtf8("Demonstração reiniciada"),
                  QString::fromUtf8("A demonstração sintética original foi restaurada e permanece protegida contra "
                                    "edição."));
}

}  // namespace corvela
