#pragma once
// The optional stage screen that runs the methodological test on one video
// and offers the folder of its results.
#include <QString>
#include <filesystem>
#include <optional>

#include "modules/modulo_base.h"
#include "services/teste_metodologico/teste_metodologico.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class EnsaioMetodologico : public ModuloBase {
  Q_OBJECT

 public:
  EnsaioMetodologico(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // Checks the identifier and starts the run on a worker.
  void executar() override;
  // Opens the last results folder in the desktop's file manager.
  void abrir_pasta();

  QLineEdit* video_id = nullptr;
  QPushButton* botao_executar = nullptr;
  QPlainTextEdit* caixa = nullptr;
  std::optional<std::filesystem::path> pasta_resultados;

 private:
  void _atualizar_progresso(const QString& mensagem);
  void _teste_concluido(const ArquivosTeste& arquivos);
  void anexar(const QString& linha);

  QWidget* area_resultados_ = nullptr;
};

}  // namespace corvela
