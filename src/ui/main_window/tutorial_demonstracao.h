#pragma once
// The demonstration's short tutorial: above each stage screen, the first time
// it is opened, a panel with what the stage does, what to click first and
// what the demonstration already holds there. "Entendi" closes it for that
// screen for the rest of the session: the read-only demonstration keeps no
// state, and opening it again with the tutorial asks for the tutorial again.
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "services/demo_project/tutorial_etapas.h"

class QLabel;
class QPushButton;

namespace corvela {

class ProjectStore;

class TutorialDemonstracao : public QWidget {
  Q_OBJECT

 public:
  // Reads what the demonstration holds on a worker.
  TutorialDemonstracao(QWidget* parent, const std::shared_ptr<ProjectStore>& projeto);

  // The main window shows the screen of `classe` ("" for the overview), labelled `rotulo` in the sidebar.
  void mostrar_tela(const QString& classe, const QString& rotulo);
  // The screen whose panel is shown, or "" when hidden.
  QString tela() const { return isHidden() ? QString() : tela_; }
  bool conteudo_lido() const { return conteudo_.has_value(); }

  QLabel* titulo = nullptr;
  QLabel* faz = nullptr;
  QLabel* primeiro_passo = nullptr;
  QLabel* contem = nullptr;
  QPushButton* botao_entendi = nullptr;

 private:
  void preencher();
  void fechar();

  std::optional<ConteudoDemonstracao> conteudo_;
  QString falha_leitura_;
  QSet<QString> fechadas_;
  QString tela_;
  QString rotulo_;
};

}  // namespace corvela
