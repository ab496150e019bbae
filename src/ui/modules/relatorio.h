#pragma once
// The methodological report screen: the researcher's three sections and,
// in a project, the project's own, written as DOCX and recorded.
#include "modules/modulo_base.h"

class QPlainTextEdit;
class QPushButton;

namespace corvela {

class Relatorio : public ModuloBase {
  Q_OBJECT

 public:
  Relatorio(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Gerar relatório DOCX".
  void executar() override;

  QPlainTextEdit* titulo_estudo = nullptr;
  QPlainTextEdit* pergunta = nullptr;
  QPlainTextEdit* criterios = nullptr;
  QPushButton* botao_gerar = nullptr;
  QPlainTextEdit* caixa = nullptr;
};

}  // namespace corvela
