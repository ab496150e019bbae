#pragma once
// The common base of every stage screen: title, description, a scrolling
// content area with the progress bar, the status line and the dataset
// browser, and the three ways a screen's work meets the project (load the
// active dataset, import an outside file, store a derived result).
#include <QFrame>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/record_table.h"
#include "common/value.h"

class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

namespace corvela {

class NavegadorDataset;
class ProjectStore;

inline constexpr const char* ETAPA_IMPORTACAO_EXTERNA = "importação externa";
inline constexpr const char* STATUS_INICIAL = "Pronto para começar";

class ModuloBase : public QFrame {
  Q_OBJECT

 public:
  ModuloBase(QWidget* parent, const QString& titulo, const QString& descricao,
             std::shared_ptr<ProjectStore> projeto);

  // The screen's main action; each stage screen provides its own.
  virtual void executar();

  // Called by the main window after the AI configuration was saved; screens
  // that depend on it override this.
  virtual void atualizar_configuracao_ia(const Object& configuracao);

  // Full progress and "✓ texto" in green.
  void sucesso(const QString& texto);
  // An error box titled with the failed action and "⚠ mensagem" in the status line.
  void falha(const QString& titulo, const QString& mensagem);
  // Progress from 0 to 1.
  void definir_progresso(double fracao);

  // The whole active dataset, or an empty table without a project. It grows
  // with the corpus: screens call it from a worker.
  RecordTable carregar_dataset_ativo();
  // Stores an outside file's table as a dataset; adds `record_id`
  // (import_00000001, ...) to `frame` when it has none. Absent without a project.
  std::optional<std::string> importar_externo(RecordTable& frame, const std::filesystem::path& caminho,
                                              const std::string& etapa = ETAPA_IMPORTACAO_EXTERNA);
  // Stores a result as a derived dataset of `parent_id` (default: the active
  // dataset), or as a root dataset when the project has none. Absent without a project.
  std::optional<std::string> criar_derivado(const RecordTable& frame, const std::string& nome, const std::string& etapa,
                                            const Object& parametros = {}, const std::string& origem = "",
                                            const std::optional<std::string>& parent_id = std::nullopt);

  // Subclasses add their controls here, below the browser.
  QVBoxLayout* layout_conteudo() const { return layout_conteudo_; }

  std::shared_ptr<ProjectStore> projeto;
  QScrollArea* conteudo = nullptr;
  QProgressBar* progresso = nullptr;
  QLabel* status = nullptr;
  NavegadorDataset* navegador_dataset = nullptr;
  // True while the screen runs a long operation on a worker; the main window
  // refuses to switch project or quit meanwhile.
  bool operacao_ativa = false;

 private:
  QVBoxLayout* layout_conteudo_ = nullptr;
};

}  // namespace corvela
