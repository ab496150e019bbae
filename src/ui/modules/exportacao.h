#pragma once
// The export screen: the corpus written for another tool after the
// identifying-fields question, and the file recorded in the project.
#include "modules/modulo_com_corpus.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class Exportacao : public ModuloComCorpus {
  Q_OBJECT

 public:
  Exportacao(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Exportar arquivo".
  void executar() override;

  QComboBox* formato = nullptr;
  // "Proteger contra fórmulas de planilha": on at start, offered for the CSV tables only.
  QCheckBox* proteger_formulas = nullptr;
  QPushButton* botao_exportar = nullptr;
  QPlainTextEdit* caixa = nullptr;

 private:
  void exportar();
  // False when the researcher declined to export identifying columns.
  bool confirmar_campos_identificaveis();
};

}  // namespace corvela
