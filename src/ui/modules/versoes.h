#pragma once
// The versions panel: every dataset of the project as a lineage tree, what
// each one is and rests on, its first page, and "Tornar ativo".
#include <string>
#include <vector>

#include "modules/modulo_base.h"
#include "services/stage_actions/versoes.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvela {

class Versoes : public ModuloBase {
  Q_OBJECT

 public:
  Versoes(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Tornar ativo": the selected version becomes the active dataset.
  void executar() override;
  // Reads the versions again, on a worker, keeping the selection.
  void atualizar_lista();
  void recarregar_dataset() override;
  void atualizar_dataset_ativo(const std::string& dataset_id) override;

  // The selected version's identifier, or empty text.
  std::string selecionada() const;
  // Selects the version (and shows its details and first page); false when it is not listed.
  bool selecionar(const std::string& dataset_id);

  QLabel* contagem = nullptr;
  QTreeWidget* arvore = nullptr;
  QPlainTextEdit* detalhes = nullptr;
  QPushButton* botao_ativar = nullptr;
  QPushButton* botao_atualizar = nullptr;

 signals:
  // Emitted when a new list is on screen (or its read failed).
  void lista_atualizada();

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void mostrar_lista(std::vector<VersaoNaArvore> versoes);
  void mostrar_selecao();
  const VersaoNaArvore* versao(const std::string& dataset_id) const;

  std::vector<VersaoNaArvore> versoes_;
  uint64_t geracao_ = 0;
};

// What the panel says about a version: parameters, processing run, counts.
QString detalhes_da_versao(const VersaoNaArvore& versao, const std::vector<VersaoNaArvore>& todas);

}  // namespace corvela
