#pragma once
// The AI analysis stage screen: a corpus, its text column, the mode, provider
// and model, the categories and optional context, a confirmed run on a worker
// with per-text progress, cancellation and the reserve provider's consent
// question, the results table, and the researcher's decisions and exports.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"
#include "modules/modulo_base.h"
#include "services/ai/ai_batch.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/decisoes_ia.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

class EdicaoSugestaoIA;
class PainelRegistro;
struct HistoricoIA;
class SeletorColuna;

// The results table's columns: the identifier, the analysed text, the AI's
// suggestion and justification, the decision, then where the answer came from.
QStringList colunas_da_tabela_ia(const std::string& coluna_texto);

class AnaliseIA : public ModuloBase {
  Q_OBJECT

 public:
  AnaliseIA(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Iniciar análise": every check and question, then the run on a worker.
  void executar() override;
  // Re-reads the AI preferences (or takes the saved ones) and re-applies them.
  void atualizar_configuracao_ia(const Object& configuracao) override;

  void usar_dataset_ativo();
  void importar_corpus();
  void adicionar_categoria();
  void cancelar();
  // "Aceitar sugestões" / "Rejeitar sugestões": over the selected rows, or
  // over the whole result after a confirmation when none is selected; rows
  // that already hold another decision are changed only after asking.
  void registrar_decisao(const char* decisao);
  // "Editar sugestão": the first selected row of the results table.
  void editar_sugestao();
  // "csv", "json" or "excel".
  void exportar(const QString& formato);

  const RecordTable& corpus() const { return *corpus_; }
  const std::optional<std::string>& dataset_origem_id() const { return dataset_origem_id_; }
  const std::optional<std::string>& dataset_ia_id() const { return dataset_ia_id_; }
  const std::optional<BatchResult>& resultado_lote() const { return resultado_lote_; }
  // Whether the decisions may be recorded: a run cancelled, failed or not
  // stored leaves no result they could belong to.
  bool decisoes_liberadas() const { return decisoes_liberadas_; }

  QLabel* aviso = nullptr;
  QPushButton* botao_dataset_ativo = nullptr;
  QPushButton* botao_importar = nullptr;
  QLabel* rotulo_fonte = nullptr;
  SeletorColuna* coluna = nullptr;
  QLabel* rotulo_contagem = nullptr;
  QComboBox* modo = nullptr;
  QComboBox* provedor = nullptr;
  QComboBox* modelo = nullptr;
  QPushButton* botao_atualizar_modelos = nullptr;
  QPushButton* botao_explorar = nullptr;
  QPushButton* botao_configurar = nullptr;
  QLabel* rotulo_reserva = nullptr;
  QLabel* rotulo_configuracao = nullptr;
  QTableWidget* tabela_categorias = nullptr;
  QLineEdit* nome_categoria = nullptr;
  QLineEdit* descricao_categoria = nullptr;
  QLineEdit* inclusao_categoria = nullptr;
  QLineEdit* exclusao_categoria = nullptr;
  QLineEdit* exemplos_categoria = nullptr;
  QPushButton* botao_adicionar_categoria = nullptr;
  QList<QPair<QString, QLineEdit*>> campos_contexto;
  QPushButton* botao_iniciar = nullptr;
  QPushButton* botao_cancelar = nullptr;
  QPlainTextEdit* caixa = nullptr;
  QTableWidget* tabela_resultados = nullptr;
  PainelRegistro* painel_registro = nullptr;  // the whole text of a result row
  QLineEdit* pesquisador = nullptr;
  QPushButton* botao_aceitar = nullptr;
  QPushButton* botao_rejeitar = nullptr;
  QPushButton* botao_editar = nullptr;
  QPushButton* botao_exportar_csv = nullptr;
  QPushButton* botao_exportar_json = nullptr;
  QPushButton* botao_exportar_excel = nullptr;
  QPushButton* botao_continuar = nullptr;
  // The open "Editar sugestão da IA" dialog, if any.
  QPointer<EdicaoSugestaoIA> dialogo_edicao;

 protected:
  // The first opening reads the AI results the project already holds.
  void showEvent(QShowEvent* evento) override;

 private:
  void montar_fonte();
  void montar_configuracao();
  void montar_categorias();
  void montar_contexto();
  void montar_execucao();
  void montar_decisoes();
  QList<QWidget*> gatilhos() const;

  void mudar_provedor();
  void atualizar_resumo();
  void mostrar_status(const QString& texto, const char* cor);
  void avisar_provedor_indisponivel();
  void abrir_configuracao();
  // `resposta`, when given, gets the listed model records and the listing time (the browser's refresh).
  void atualizar_modelos(std::function<void(std::vector<Object>, QString)> resposta = {});
  void explorar_openrouter();

  void carregar_dataset_ativo(std::function<void()> depois);
  void mostrar_corpus(const QString& fonte, const char* coluna_preferida, const QString& contagem);
  void analisar_corpus_carregado();
  List categorias() const;
  Object contexto_preenchido() const;
  // The checks and questions before a run; the run's provider (null in Manual mode) or nothing when stopped.
  bool preparar_execucao(PedidoAnaliseIA& pedido, std::unique_ptr<AIProvider>& provedor_execucao);
  bool confirmar_envio(const PedidoAnaliseIA& pedido);
  void iniciar_execucao(PedidoAnaliseIA pedido, std::unique_ptr<AIProvider> provedor_execucao);
  void concluir_execucao(BatchResult resultado);
  // The run failed as a whole: nothing it shows may receive decisions.
  void falhar_execucao();
  void liberar_decisoes(bool liberar);
  void mostrar_resultados();
  // The result rows selected in the table, in order; none when nothing is selected.
  std::vector<size_t> linhas_selecionadas() const;
  // "Aceitar selecionadas (3)" with a selection, "Aceitar sugestões" without.
  void nomear_botoes_decisao();
  // Asks what a decision over `linhas` (none: every row) would do; false when declined.
  bool confirmar_decisao(const std::vector<size_t>& linhas, const char* decisao);
  // Runs a decision over a copy of the result on a worker; the copy and the
  // new version replace the screen's on success.
  void guardar_decisao(const QString& titulo,
                       std::function<std::optional<std::string>(ProjectStore*, RecordTable&)> acao,
                       const QString& mensagem);
  AutoriaDecisaoIA autoria() const;
  // On a worker; shown only while no run has given the screen a result of its own.
  void carregar_historico();
  void mostrar_historico(std::optional<HistoricoIA> historico);

  std::shared_ptr<const RecordTable> corpus_ = std::make_shared<const RecordTable>();
  std::optional<std::string> dataset_origem_id_;
  std::optional<std::string> dataset_ia_id_;
  std::optional<BatchResult> resultado_lote_;
  PedidoAnaliseIA pedido_;
  Object configuracao_ia_;
  QString ultimo_provedor_;
  // The last OpenRouter listing and the favourites, as the model browser shows them.
  std::vector<Object> modelos_openrouter_;
  std::shared_ptr<std::set<std::string>> favoritos_ = std::make_shared<std::set<std::string>>();
  bool provedor_salvo_indisponivel_ = false;
  bool decisoes_liberadas_ = true;
  bool historico_pedido_ = false;
};

}  // namespace corvela
