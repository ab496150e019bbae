#pragma once
// The common base of every stage screen: title, description, a scrolling
// content area with the screen's controls, the progress bar, the status line
// and the collapsible dataset browser, and the one way a screen runs its
// stage on a worker.
#include <QFrame>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "common/acompanhamento.h"
#include "common/cancel_event.h"
#include "common/value.h"
#include "tarefas/em_segundo_plano.h"

class QLabel;
class QPushButton;
class QProgressBar;
class QScrollArea;
class QToolButton;
class QShowEvent;
class QVBoxLayout;

namespace corvela {

class NavegadorDataset;
class RolagemDaPagina;
class ProjectStore;

inline constexpr const char* STATUS_INICIAL = "Pronto para começar";

// All a stage's work gets on its worker. Anything else it needs is captured
// by value (copies of field values), never the screen: widgets live on the UI thread.
struct ContextoEtapa {
  std::shared_ptr<ProjectStore> projeto;  // null without a project
  CancelEventPtr cancelamento;
  // (message, fraction from 0 to 1); may be called from the worker.
  std::function<void(const std::string& mensagem, double fracao)> progresso;

  bool cancelada() const { return cancelamento->is_set(); }
  // For the core's row loops: the stop, and each report as "Limpando: 4.096 de
  // 200.000 registros" with its fraction.
  Acompanhamento acompanhamento() const;
};

enum class ModoProgresso {
  Ocupado,  // the bar shows activity until the work reports a fraction
  Fracoes,  // the bar starts at 0 and follows the fractions the work reports
};

struct OpcoesEtapa {
  // Title of the error box when the stage fails.
  QString titulo;
  // Controls that start the stage; disabled while it runs.
  QList<QWidget*> gatilhos;
  ModoProgresso progresso = ModoProgresso::Ocupado;
  // Status text after "⚠ " when the stage fails; the failure's message when empty.
  QString resumo_falha;
  // On the UI thread, after the bar moved to the reported fraction.
  std::function<void(const QString& mensagem, double fracao)> ao_progresso;
  // On the UI thread, before the status line and the error box show a failure.
  std::function<void(const QString& mensagem)> ao_falhar;
  // The work stops between batches when asked and stores only at its end:
  // "Cancelar" shows beside the bar while it runs, and a stop (the work's
  // failure once asked) ends as "Operação cancelada; nada foi gravado."
  bool cancelavel = false;
};

// The options of a stage whose work reports rows done and can be stopped.
inline OpcoesEtapa acompanhada(OpcoesEtapa opcoes) {
  opcoes.progresso = ModoProgresso::Fracoes;
  opcoes.cancelavel = true;
  return opcoes;
}

class ModuloBase : public QFrame {
  Q_OBJECT

 public:
  ModuloBase(QWidget* parent, const QString& titulo, const QString& descricao, std::shared_ptr<ProjectStore> projeto);

  // The screen's main action; each stage screen provides its own.
  virtual void executar() = 0;

  // Called by the main window after the AI configuration was saved; screens
  // that depend on it override this.
  virtual void atualizar_configuracao_ia(const Object& configuracao);

  // Called by the main window after another dataset became the active one;
  // screens that hold what they loaded override this.
  virtual void atualizar_dataset_ativo(const std::string& dataset_id);
  // F5: reads the screen's dataset again (by default, the browser's page).
  virtual void recarregar_dataset();
  // Esc, once confirmed: asks the running stage to stop and says so.
  virtual void cancelar_operacao();

  // Full progress and "✓ texto" in green.
  void sucesso(const QString& texto);

  // True while the screen runs its stage; the main window refuses to switch
  // project or quit meanwhile.
  bool operacao_ativa() const { return operacao_ativa_; }

 signals:
  // After a stage's result was handled: the main window then looks whether
  // the stage made another dataset the active one.
  void etapa_encerrada();

 protected:
  void showEvent(QShowEvent* evento) override;

  // Runs `trabalho(const ContextoEtapa&)` on a worker. While it runs the screen
  // is busy and the triggers are disabled. On the UI thread, and only while the
  // screen lives: progress goes to the bar (then `ao_progresso`); the result
  // goes to `ao_concluir(resultado)` (or `ao_concluir()`), which decides what
  // to show, usually `sucesso`; a failure is shown in the status line and in an
  // error box titled `opcoes.titulo`. One stage at a time: a second start is ignored.
  template <class Trabalho, class AoConcluir>
  void executar_etapa(OpcoesEtapa opcoes, Trabalho trabalho, AoConcluir ao_concluir);
  // Asks the running stage to stop; the work sees it through `ContextoEtapa::cancelada`.
  void cancelar_etapa();

  // Progress from 0 to 1.
  void definir_progresso(double fracao);
  // After a stage's result was handled: a screen may let go of what only the stage needed.
  virtual void etapa_concluida() {}

  const std::shared_ptr<ProjectStore>& projeto() const { return projeto_; }
  QScrollArea* conteudo() const { return conteudo_; }
  // Subclasses add their controls here, above the progress bar and the browser.
  QVBoxLayout* layout_conteudo() const { return layout_conteudo_; }
  QProgressBar* progresso() const { return progresso_; }
  QPushButton* botao_cancelar() const { return botao_cancelar_; }
  QLabel* status() const { return status_; }
  NavegadorDataset* navegador_dataset() const { return navegador_dataset_; }

 public:
  // Opens or collapses the browser below the screen's controls; every screen remembers the choice.
  void mostrar_navegador(bool aberto);
  QToolButton* alternar_navegador() const { return alternar_navegador_; }

 private:
  QToolButton* montar_alternancia_navegador();
  ContextoEtapa iniciar_etapa(OpcoesEtapa opcoes);
  // Back to idle; hands back the options of the stage that ended.
  OpcoesEtapa encerrar_etapa();
  void mostrar_progresso_etapa(const QString& mensagem, double fracao);
  void falhar_etapa(const QString& mensagem);
  QWidget* montar_linha_progresso();

  std::shared_ptr<ProjectStore> projeto_;
  QScrollArea* conteudo_ = nullptr;
  QVBoxLayout* layout_conteudo_ = nullptr;
  QProgressBar* progresso_ = nullptr;
  QPushButton* botao_cancelar_ = nullptr;
  QLabel* status_ = nullptr;
  NavegadorDataset* navegador_dataset_ = nullptr;
  QToolButton* alternar_navegador_ = nullptr;
  RolagemDaPagina* rolagem_da_pagina_ = nullptr;
  bool operacao_ativa_ = false;
  OpcoesEtapa etapa_;
  QList<QPointer<QWidget>> gatilhos_;
  CancelEventPtr cancelamento_;
};

template <class Trabalho, class AoConcluir>
void ModuloBase::executar_etapa(OpcoesEtapa opcoes, Trabalho trabalho, AoConcluir ao_concluir) {
  if (operacao_ativa_) return;
  auto no_trabalhador = [trabalho = std::move(trabalho), contexto = iniciar_etapa(std::move(opcoes))]() mutable {
    return trabalho(std::as_const(contexto));
  };
  auto ao_falhar = [this](const QString& mensagem) { falhar_etapa(mensagem); };
  using Resultado = std::invoke_result_t<Trabalho&, const ContextoEtapa&>;
  if constexpr (std::is_void_v<Resultado>) {
    executar_em_segundo_plano(
        this, std::move(no_trabalhador),
        [this, ao_concluir] {
          encerrar_etapa();
          ao_concluir();
          etapa_concluida();
          emit etapa_encerrada();
        },
        ao_falhar);
  } else {
    executar_em_segundo_plano(
        this, std::move(no_trabalhador),
        [this, ao_concluir](Resultado resultado) {
          encerrar_etapa();
          ao_concluir(std::move(resultado));
          etapa_concluida();
          emit etapa_encerrada();
        },
        ao_falhar);
  }
}

}  // namespace corvela
