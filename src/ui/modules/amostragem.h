#pragma once
// The sampling screen: a stratified sample of the corpus with a recorded seed,
// stored as a derived dataset.
#include "modules/modulo_com_corpus.h"

class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class SeletorColuna;

// A sample the stage stored, and whether the researcher is still to say if it becomes active.
struct AmostraGuardada {
  size_t registros = 0;
  std::string amostra_id;
  std::string pai_id;
  bool perguntar = false;
};

class Amostragem : public ModuloComCorpus {
  Q_OBJECT

 public:
  Amostragem(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Gerar amostra".
  void executar() override;
  void atualizar_dataset_ativo(const std::string& dataset_id) override;

  SeletorColuna* coluna = nullptr;
  QLineEdit* tamanho = nullptr;
  QLineEdit* semente = nullptr;
  QPushButton* botao_amostrar = nullptr;
  QPlainTextEdit* caixa = nullptr;

 private:
  void corpus_carregado() override;
  void amostrar();
  void perguntar_se_vira_ativa(const AmostraGuardada& amostra);
};

}  // namespace corvela
