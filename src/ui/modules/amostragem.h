#pragma once
// The sampling screen: a stratified sample of the corpus with a recorded seed,
// stored as a derived dataset.
#include "modules/modulo_com_corpus.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class Amostragem : public ModuloComCorpus {
  Q_OBJECT

 public:
  Amostragem(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Gerar amostra".
  void executar() override;

  QLineEdit* coluna = nullptr;
  QLineEdit* tamanho = nullptr;
  QLineEdit* semente = nullptr;
  QPushButton* botao_amostrar = nullptr;
  QPlainTextEdit* caixa = nullptr;

 private:
  void amostrar();
};

}  // namespace corvela
