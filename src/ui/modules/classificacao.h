#pragma once
// The lexical classification screen: the active or an outside dictionary
// applied to the corpus, the result stored as a new version.
#include "modules/modulo_com_corpus.h"
#include "services/stage_actions/acao_classificacao.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class Classificacao : public ModuloComCorpus {
  Q_OBJECT

 public:
  Classificacao(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Classificar corpus".
  void executar() override;
  // "Selecionar dicionário": an outside file, registered in the project at the next classification.
  void selecionar_dicionario();

  // The dictionary applied next, with the outside file waiting or registered.
  DicionarioDaClassificacao dicionario;

  QLabel* rotulo_dicionario = nullptr;
  QPushButton* botao_dicionario = nullptr;
  QPushButton* botao_classificar = nullptr;
  QPlainTextEdit* caixa = nullptr;

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void classificar();
  // The project's active dictionary as the label names it: name, version and terms.
  QString dicionario_a_aplicar() const;
};

}  // namespace corvela
