#pragma once
// The stage screens that work on a corpus: the active dataset or an outside
// file, loaded on a worker, with the two buttons that bring it in and the
// automatic load of the active dataset before a main action on an empty corpus.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/record_table.h"
#include "modules/corpus_oculto.h"
#include "modules/modulo_base.h"
#include "services/stage_actions/importacao.h"

class QLabel;
class QPushButton;

namespace corvela {

// How the screen tells what it brought in.
struct TextosCorpus {
  // With a source label the loads show there; without one, in the status line.
  bool rotulo_fonte = true;
  QString botao_importar = QString::fromUtf8("&Selecionar corpus");
  QString titulo_falha_importacao = QString::fromUtf8("Corpus inválido");
  QString falha_importacao = QString::fromUtf8("Não foi possível importar o arquivo.");
};

class ModuloComCorpus : public ModuloBase {
  Q_OBJECT

 public:
  // "Continuar com dataset ativo": the whole active dataset becomes the corpus.
  void continuar_com_dataset_ativo();
  // "Selecionar corpus": reads an outside file and incorporates it as a dataset.
  void selecionar_corpus();

  // Another dataset became active: what this screen loaded from a different
  // one is let go, so that its next action loads the new active dataset.
  void atualizar_dataset_ativo(const std::string& dataset_id) override;
  // F5: the active dataset loaded again, and the browser's page read again.
  void recarregar_dataset() override;

  // The table the screen works on (never null; empty at first) and its dataset.
  std::shared_ptr<const RecordTable> corpus = std::make_shared<const RecordTable>();
  std::optional<std::string> dataset_origem_id;

  QLabel* rotulo_fonte = nullptr;  // null when the loads report in the status line
  QPushButton* botao_dataset_ativo = nullptr;
  QPushButton* botao_importar = nullptr;

 protected:
  // Adds the source label (when there is one) and the two buttons to the content.
  ModuloComCorpus(QWidget* parent, const QString& titulo, const QString& descricao,
                  std::shared_ptr<ProjectStore> projeto, TextosCorpus textos = {});

  // Runs `acao` on the UI thread once there is a corpus to work on: with an
  // empty corpus and a project open, the active dataset is loaded first (a
  // failure shown under `titulo_falha`) and `acao` does not run when it is empty.
  void com_corpus(const QString& titulo_falha, std::function<void()> acao);
  // The same for a stage that reads a stored version from the project itself:
  // the active dataset is only counted on a worker, never loaded, and becomes
  // the screen's dataset.
  void com_dataset_guardado(const QString& titulo_falha, std::function<void()> acao);

  // Options of a stage of this screen: every control in `gatilhos` waits while it runs.
  OpcoesEtapa opcoes_etapa(const QString& titulo) const;
  QList<QWidget*> gatilhos;

  // The corpus was replaced by a load: screens that offer its columns offer them again.
  virtual void corpus_carregado() {}

  // A button that asks the main window to show the stage screen of `classe`.
  QPushButton* botao_proxima_etapa(const QString& texto, const QString& classe);
  // A neutral status line.
  void informar(const QString& texto);
  // A refusal found before any work started: "⚠ mensagem" and an error box titled `titulo`.
  void falhar(const QString& titulo, const QString& mensagem);

  // A screen not shown lets its table go and keeps only its dataset, which it
  // reads again (shared with a screen that holds it) when shown: the window
  // holds one corpus, not one per screen visited.
  void hideEvent(QHideEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  void etapa_concluida() override;

 private:
  void soltar_corpus_oculto();
  void recarregar_corpus_solto(const std::string& dataset_id);
  void carregar(const QString& titulo_falha, std::function<void()> depois);
  // False when the active dataset had no records.
  bool aplicar_carga(DatasetAtivo carga);
  // "Dataset ativo: N registros", or the notice that it has none (false).
  bool mostrar_dataset_ativo(int64_t registros);

  TextosCorpus textos_;
  CorpusOculto oculto_;
};

}  // namespace corvela
