#pragma once
// The cleaning and anonymisation stage screen: a corpus from the active
// dataset or a file, a reviewable preview of the cleaning whose suggestions the
// researcher accepts, rejects or edits, and the processing into a new version.
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"
#include "modules/corpus_oculto.h"
#include "modules/modulo_base.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

class EditarSugestao;
class PainelRegistro;
class PainelRevisao;

// The suggestions under review and what the screen shows of them, computed
// together on a worker because both grow with the corpus.
struct RevisaoLimpeza {
  std::shared_ptr<const RecordTable> sugestoes;  // null before a preview
  Object resumo;
  size_t pendentes = 0;
  std::vector<size_t> alteradas;     // rows whose suggested text differs from the text
  std::vector<size_t> prioritarias;  // the priority cases
};

// Which suggestions the review table lists.
enum class FiltroRevisao { Alteradas, Todas, Prioritarias };

class Tratamento : public ModuloBase {
  Q_OBJECT

 public:
  Tratamento(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Processar corpus".
  void executar() override;
  void usar_dataset_ativo();
  void selecionar_corpus();
  void gerar_previa();
  void aceitar_selecionadas();
  void rejeitar_selecionadas();
  // "Editar selecionada" (F2): the first selected row.
  void editar_selecionada();
  // Opens the editor on the suggestion shown in this row of the table.
  void editar_linha(int linha);
  // Lists only the priority cases, and says how many there are.
  void revisar_prioritarios();
  FiltroRevisao filtro() const { return filtro_; }

  const RecordTable& corpus() const { return *corpus_; }
  // The suggestions of the last preview, null before one.
  const RecordTable* sugestoes() const { return revisao_.sugestoes.get(); }
  const std::optional<std::string>& origem() const { return origem_; }

  QLabel* rotulo_fonte = nullptr;
  QCheckBox* remover_urls = nullptr;
  QCheckBox* anonimizar = nullptr;
  PainelRevisao* painel = nullptr;
  QTableWidget* tabela = nullptr;
  PainelRegistro* painel_registro = nullptr;  // the whole row of a suggestion
  QCheckBox* mostrar_todas = nullptr;
  QLabel* legenda_revisao = nullptr;  // what the table lists, and of how many
  QPushButton* botao_dataset_ativo = nullptr;
  QPushButton* botao_selecionar = nullptr;
  QPushButton* botao_aceitar = nullptr;
  QPushButton* botao_rejeitar = nullptr;
  QPushButton* botao_editar = nullptr;
  QPushButton* botao_previa = nullptr;
  QPushButton* botao_processar = nullptr;
  QPushButton* botao_continuar = nullptr;
  QPlainTextEdit* caixa = nullptr;
  QPointer<EditarSugestao> editor;

 protected:
  // Hidden behind another screen with no stage running, the screen lets go
  // of its corpus, and of a review the processing already consolidated; shown
  // again, it reads the corpus again.
  void hideEvent(QHideEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  void etapa_concluida() override;

 private:
  void montar_acoes();
  void soltar_corpus_oculto();
  void montar_tabela_revisao();
  void montar_decisoes();
  OpcoesEtapa opcoes(const char* titulo) const;
  void trocar_corpus(std::shared_ptr<const RecordTable> corpus, std::optional<std::string> origem);
  void mostrar_revisao(RevisaoLimpeza revisao);
  void preencher_tabela();
  // The suggestion rows the filter lists, and the caption that says so.
  std::vector<size_t> linhas_listadas() const;
  void legendar_tabela(size_t listadas, size_t mostradas);
  void decidir_selecionadas(bool aceitar);
  std::vector<size_t> linhas_selecionadas() const;
  // Changes the suggestions on a worker and shows the result.
  void revisar(std::function<RecordTable(const RecordTable&)> mudanca);
  void processar(bool com_sugestoes);
  void continuar();

  std::shared_ptr<const RecordTable> corpus_;
  std::optional<std::string> origem_;
  // The dataset the corpus holds: its origin, or the version the processing made of it.
  std::optional<std::string> dataset_do_corpus_;
  CorpusOculto oculto_;
  bool revisao_consolidada_ = false;
  RevisaoLimpeza revisao_;
  FiltroRevisao filtro_ = FiltroRevisao::Alteradas;
};

}  // namespace corvela
