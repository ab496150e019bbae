#pragma once
// The program's first window: lists the known projects, creates, opens and
// locates them, and hands the open store to a main window. It owns the open
// store and closes it when control comes back to it; destroying it ends the program.
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "common/value.h"
#include "config/avisos.h"
#include "main_window/corvela_lab_app.h"
#include "services/project_store/project_registry.h"

class QFrame;
class QVBoxLayout;

namespace corvela {

class FormularioCriacao;
class ProjectStore;

class ProjectManagerApp : public QWidget {
  Q_OBJECT

 public:
  ProjectManagerApp();
  ~ProjectManagerApp() override;

  void _entrar_no_projeto(std::shared_ptr<ProjectStore> projeto, bool novo);
  void _retornar_ao_gerenciador();
  void _fechar();

  void _atualizar_lista();
  FormularioCriacao* _abrir_criacao();
  // Creates the project of the form; true when it was created and entered.
  bool _criar_projeto(FormularioCriacao* formulario);
  void _abrir_projeto_existente();
  void _abrir_caminho(const std::filesystem::path& pasta);
  void _localizar(const Object& entrada);
  // The demonstration's actions.
  void _abrir_demonstracao();
  void _criar_copia_demonstracao();
  void _reiniciar_demonstracao();
  // "Criar cópia editável" from a screen of the open demonstration: the copy
  // is entered in its place, on the same screen.
  void _copiar_demonstracao_aberta(const QString& tela);

  CorvelaLabApp* janela_principal() const { return janela_principal_; }
  const std::shared_ptr<ProjectStore>& projeto() const { return projeto_; }
  // The cards of the list, top to bottom.
  std::vector<QFrame*> cartoes() const;

 protected:
  void closeEvent(QCloseEvent* evento) override;

 private:
  QFrame* _cartao_projeto(const Object& entrada);
  // A change of the projects list from a card's button; a failure is shown
  // in an error box titled `titulo` and leaves the launcher as it was.
  void _alterar_lista(const char* titulo, const std::function<void()>& mudanca);
  // Registers the access to the open project; the failure's message, or "".
  QString _registrar_acesso();
  // Warnings about the user's own files, from any thread, shown on the UI thread.
  void _mostrar_aviso(const std::string& texto);
  void _escolha_inicial();
  void montar();

  ProjectRegistry registry;
  std::shared_ptr<ProjectStore> projeto_;
  QPointer<CorvelaLabApp> janela_principal_;
  QVBoxLayout* lista_ = nullptr;
  ReceptorDeAvisos receptor_anterior_;
};

}  // namespace corvela
