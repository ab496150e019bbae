#pragma once
// The working window of one open project: sidebar of stages, a header that
// follows the project summary every second, the work area holding one stage
// screen at a time, and the menus. It uses the store but the launcher owns it.
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "common/value.h"
#include "main_window/progresso_backup.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace corvela {

class ModuloBase;
class ProjectStore;
class TutorialDemonstracao;

// "Criar cópia editável" of a screen of the read-only demonstration: the
// window that shows it makes the copy; a screen on its own says where to go.
void pedir_copia_editavel(QWidget* tela);

class CorvelaLabApp : public QMainWindow {
  Q_OBJECT

 public:
  CorvelaLabApp(QWidget* parent, std::shared_ptr<ProjectStore> projeto, std::function<void()> on_close = {});
  ~CorvelaLabApp() override;

  // Shows the stage screen of `classe` ("Coleta", "Dicionario", ...), or the overview when empty.
  void mostrar(const QString& classe = {});
  bool _operacao_ativa() const;
  void abrir_configuracao_api();
  void abrir_configuracao_ia();
  void _configuracao_ia_atualizada(const Object& configuracao);
  // Another dataset became active: every open screen but `exceto` and the header learn of it.
  void _dataset_ativo_alterado(const std::string& dataset_id, const ModuloBase* exceto = nullptr);
  // A stage of `origem` ended: if it made its result the active dataset, the
  // other open screens and the header learn of it; `origem` keeps what it holds.
  void _etapa_encerrada(const ModuloBase* origem);
  // "Editar → Versões do dataset…".
  void abrir_versoes();
  // F5 and Esc on the screen shown now.
  void recarregar_tela_atual();
  void cancelar_operacao_atual();

  void salvar();
  void abrir() { trocar_projeto(); }
  void salvar_como();
  void restaurar_backup();
  void trocar_projeto();
  void sair();

  // An editable copy of the read-only demonstration, made by `ao_criar_copia`
  // (the launcher's, given the screen shown now), once no operation runs.
  void criar_copia_editavel();
  void definir_criar_copia(std::function<void(const QString& tela)> ao_criar_copia) {
    ao_criar_copia_ = std::move(ao_criar_copia);
  }
  // The tutorial's panel on each stage screen's first opening, for this session.
  void iniciar_tutorial();
  TutorialDemonstracao* tutorial() const { return tutorial_; }

  // Replaces what the close box does (by default `sair`).
  void definir_ao_fechar(std::function<void()> handler) { ao_fechar_ = std::move(handler); }
  // Stops the header refresh and the deferred restore; used before the window goes away.
  void encerrar();

  // The created screen of a class, or null before its first visit.
  ModuloBase* instancia(const QString& classe) const { return instancias.value(classe, nullptr); }
  QPushButton* botao(const QString& classe) const { return botao_por_classe.value(classe, nullptr); }
  // The class shown now ("" for the overview).
  QString tela_atual() const { return tela_atual_; }

  QLabel* rotulo_projeto = nullptr;
  QLabel* rotulo_dataset = nullptr;
  // The box of the backup or restore running now, or null.
  ProgressoBackup* progresso_backup() const { return progresso_backup_; }

 protected:
  void closeEvent(QCloseEvent* evento) override;

 private:
  void montar_menus();
  // Ctrl+0 … Ctrl+9, F5 and Esc.
  void montar_teclas();
  QWidget* montar_barra_lateral();
  QWidget* montar_cabecalho();
  void _atualizar_resumo();
  void destacar(const QString& classe);
  void guardar_tela(const QString& nome);
  // Stores the screen still to be remembered, unless the store is busy: then the next refresh tries again.
  void _guardar_tela_pendente();
  void _mostrar_visao_geral();
  ProgressoBackup* iniciar_backup(const QString& titulo, const QString& texto);
  void encerrar_backup();
  // What a cancelled backup or restore made is taken away on a worker, then the box closes.
  void descartar_no_trabalhador(std::function<void()> descarte, const QString& titulo, const QString& texto);

  std::shared_ptr<ProjectStore> projeto;
  std::function<void()> on_close;
  std::function<void()> ao_fechar_;
  std::function<void(const QString&)> ao_criar_copia_;
  TutorialDemonstracao* tutorial_ = nullptr;
  QVBoxLayout* coluna_trabalho_ = nullptr;
  QMap<QString, ModuloBase*> instancias;
  QMap<QString, QPushButton*> botao_por_classe;
  QPushButton* botao_visao_geral_ = nullptr;
  QWidget* visao_geral = nullptr;
  QStackedWidget* area_telas_ = nullptr;
  QString tela_atual_;
  std::optional<std::string> tela_a_guardar_;
  QTimer relogio_resumo_;
  // The active dataset the open screens were last told of.
  std::string ativo_conhecido_;
  QTimer restauracao_;
  // A backup or restore of this window running on a worker, and the box that follows it.
  bool backup_em_andamento_ = false;
  QPointer<ProgressoBackup> progresso_backup_;
};

}  // namespace corvela
