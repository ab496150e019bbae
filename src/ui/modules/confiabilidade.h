#pragma once
// How reliable is the coding: a sample for double coding, one blind workbook
// per coder, the returned codings read back, the agreement measures with the
// disagreements for the researcher to adjudicate, and the AI's agreement with
// the researcher.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "modules/modulo_com_corpus.h"
#include "services/stage_actions/acao_confiabilidade.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

class Confiabilidade : public ModuloComCorpus {
  Q_OBJECT

 public:
  Confiabilidade(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Gerar amostra".
  void executar() override;
  // "Exportar planilhas de codificação".
  void exportar_planilhas();
  // "Importar codificações": every workbook or CSV in the chosen folder.
  void importar_codificacoes();
  // "Registrar adjudicação" for the selected disagreement.
  void adjudicar();
  // "Concordância com a IA" on the active dataset.
  void concordancia_com_ia();

  // Step 1.
  QLineEdit* coluna_estrato = nullptr;
  QLineEdit* tamanho = nullptr;
  QLineEdit* semente = nullptr;
  QPushButton* botao_amostra = nullptr;
  QLineEdit* codificadores = nullptr;
  QLineEdit* categorias = nullptr;
  QPushButton* botao_exportar = nullptr;
  // Step 2.
  QComboBox* nivel = nullptr;
  QLineEdit* semente_bootstrap = nullptr;
  QLineEdit* reamostragens = nullptr;
  QPushButton* botao_importar_codificacoes = nullptr;
  // Step 3.
  QTableWidget* tabela_medidas = nullptr;
  QLabel* interpretacao = nullptr;
  QTableWidget* tabela_confusao = nullptr;
  QTableWidget* tabela_discordancias = nullptr;
  QLineEdit* pesquisador = nullptr;
  QComboBox* categoria_final = nullptr;
  QPushButton* botao_adjudicar = nullptr;
  QPushButton* botao_ia = nullptr;
  QPlainTextEdit* caixa_ia = nullptr;

 private:
  void montar_amostra();
  void montar_importacao();
  void montar_resultados();
  void gerar_amostra();
  // Runs `acao` once there is a sample: the one drawn here, else the active
  // dataset, loaded first when the screen holds none.
  void com_amostra(const QString& titulo, std::function<void()> acao);
  void exportar_da_amostra();
  void importar_para_a_amostra();
  void mostrar_resultado(const ConfiabilidadeRegistrada& r);
  // The sample drawn here, else the loaded active dataset.
  std::shared_ptr<const RecordTable> amostra_em_uso() const;
  std::optional<std::string> amostra_em_uso_id() const;

  std::shared_ptr<const RecordTable> amostra_;
  std::optional<std::string> amostra_id_;
  std::optional<ConfiabilidadeRegistrada> resultado_;
};

}  // namespace corvela
