#pragma once
// The optional exploratory stage screen: descriptive counts over one text
// column of the active dataset or of an imported file, a short summary, the
// most frequent terms and n-grams as charts, and, in a project, the result
// file with its record. It never creates a dataset of its own.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/record_table.h"
#include "modules/modulo_base.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace corvela {

class TabelasDoResultado;

class AbaConcordancia;
class SeletorColuna;
class AbaLeitura;
class GraficoFrequencias;
struct FonteLeitura;
struct ResultadoExploratoriaEtapa;

class AnaliseExploratoria : public ModuloBase {
  Q_OBJECT

 public:
  AnaliseExploratoria(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Executar análise exploratória": on a worker, after loading the active
  // dataset when no corpus is loaded yet.
  void executar() override;
  void atualizar_dataset_ativo(const std::string& dataset_id) override;
  // "Continuar com dataset ativo".
  void usar_dataset_ativo();
  // "Selecionar corpus": an outside file, incorporated into the project.
  void selecionar_corpus();
  // "Salvar gráfico (PNG)": both charts, one above the other, in one picture.
  void salvar_grafico();

  // The outside file's table; empty when the source is the active dataset.
  const RecordTable& corpus() const { return *corpus_; }
  const std::optional<std::string>& dataset_origem_id() const { return dataset_origem_id_; }

  QLabel* rotulo_fonte = nullptr;
  QPushButton* botao_dataset_ativo = nullptr;
  QPushButton* botao_selecionar = nullptr;
  SeletorColuna* coluna = nullptr;
  QLineEdit* ngram = nullptr;
  QLineEdit* frequencia_minima = nullptr;
  QLineEdit* stopwords = nullptr;
  QPushButton* botao_executar = nullptr;
  QPushButton* botao_continuar = nullptr;
  QPushButton* botao_pular = nullptr;
  QPlainTextEdit* caixa = nullptr;
  GraficoFrequencias* grafico_termos = nullptr;
  GraficoFrequencias* grafico_ngramas = nullptr;
  QPushButton* botao_salvar_grafico = nullptr;

  // Every table of the last result, a tab each.
  TabelasDoResultado* tabelas_resultado = nullptr;

  // The reading tools' tabs ("Concordância", "Colocações", "Palavras-chave").
  QTabWidget* abas_leitura = nullptr;
  AbaConcordancia* aba_concordancia = nullptr;
  AbaLeitura* aba_colocacoes = nullptr;
  AbaLeitura* aba_palavras_chave = nullptr;

  // The tabs' work runs as this screen's stage, one at a time with the analysis.
  template <class Trabalho, class AoConcluir>
  void executar_leitura(OpcoesEtapa opcoes, Trabalho trabalho, AoConcluir ao_concluir) {
    executar_etapa(std::move(opcoes), std::move(trabalho), std::move(ao_concluir));
  }
  // Hands the screen's source to `seguir`, after taking the active dataset
  // when none is chosen yet and a project is open.
  void com_fonte_de_leitura(std::function<void(FonteLeitura)> seguir);
  const std::shared_ptr<ProjectStore>& projeto_aberto() const { return projeto(); }
  // Every button that starts work on this screen, the tabs' included: one stage runs at a time.
  QList<QWidget*> gatilhos() const;
  // Selects the record in the dataset browser, which shows the active dataset.
  void ir_para_registro(int64_t posicao, const QString& record_id);

 private:
  void montar_leitura();
  void montar_campos();
  void montar_graficos();
  // Takes the active dataset as the source (its records are read, one column
  // only, when the analysis runs), then runs `depois` (if any).
  void carregar_dataset_ativo(std::function<void()> depois);
  void analisar();
  void mostrar_resultado(const ResultadoExploratoriaEtapa& r);
  void seguir_para_classificacao();

  std::shared_ptr<const RecordTable> corpus_ = std::make_shared<const RecordTable>();
  std::optional<std::string> dataset_origem_id_;
  bool fonte_e_o_dataset_ativo_ = false;
};

}  // namespace corvela
