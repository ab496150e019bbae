#pragma once
// One tab of the reading tools on the exploratory screen: its fields, built
// from the tool's declared options, a button that runs it on the screen's
// source (on a worker, as the screen's stage), a sortable table of the
// result, and the export of that table to CSV or XLSX.
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"
#include "services/stage_actions/opcoes_concordancia.h"

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace corvela {

class AnaliseExploratoria;
class ModeloTabelaLeitura;
class ProjectStore;

// Where a tool reads: a dataset of the project, or an outside file's table
// when there is no project.
struct FonteLeitura {
  std::shared_ptr<const RecordTable> corpus;  // an outside file's table; empty for a dataset
  std::optional<std::string> dataset_id;
};

struct ResultadoLeitura {
  RecordTable tabela;            // shown (its first `colunas_visiveis` columns) and exported
  std::string resumo;            // the status line's text
  Object parametros;             // as the records keep them
  std::vector<size_t> posicoes;  // a concordance line's row in the source
};

class AbaLeitura : public QWidget {
  Q_OBJECT

 public:
  // On the worker: first lines to show while the rest is still being found.
  using Adiantar = std::function<void(ResultadoLeitura previa)>;
  // On the worker: read the source and run the tool.
  using Trabalho = std::function<ResultadoLeitura(ProjectStore* store, const FonteLeitura& fonte,
                                                  const ValoresOpcoes& valores, const Adiantar& adiantar)>;
  // On the worker: the table an export writes (the shown one unless replaced).
  using Exportavel =
      std::function<RecordTable(ProjectStore* store, const FonteLeitura& fonte, const ResultadoLeitura& resultado)>;

  AbaLeitura(AnaliseExploratoria* tela, std::string analise, const std::vector<OpcaoAnalise>& opcoes,
             const char* texto_botao, size_t colunas_visiveis, Trabalho trabalho, Exportavel exportavel = {});

  // The button's click: runs the tool on the screen's source.
  void executar();
  // "Exportar tabela": the save dialog, then writing and recording on a worker.
  void exportar();

  // The field of an option, by its name (a QLineEdit, QComboBox or QCheckBox).
  QWidget* campo(const std::string& nome) const { return campos_.at(nome); }
  QPushButton* botao_executar = nullptr;
  QPushButton* botao_exportar = nullptr;
  QTableView* tabela = nullptr;
  QLabel* resumo = nullptr;

 protected:
  // The result line behind a row of the view, or absent.
  std::optional<size_t> linha_do_resultado(int linha_da_vista) const;
  const ResultadoLeitura& resultado() const { return *resultado_; }
  const FonteLeitura& fonte() const { return fonte_; }
  AnaliseExploratoria* tela() const { return tela_; }
  // Called after a result is shown.
  virtual void resultado_mostrado() {}

 private:
  void montar_campos(QWidget* area);
  ValoresOpcoes valores() const;
  void mostrar(FonteLeitura fonte, ResultadoLeitura resultado);
  void exibir(FonteLeitura fonte, ResultadoLeitura resultado);

  AnaliseExploratoria* tela_;
  std::string analise_;
  std::vector<OpcaoAnalise> opcoes_;
  size_t colunas_visiveis_;
  Trabalho trabalho_;
  Exportavel exportavel_;
  std::map<std::string, QWidget*> campos_;
  ModeloTabelaLeitura* modelo_ = nullptr;
  QSortFilterProxyModel* ordenado_ = nullptr;
  FonteLeitura fonte_;
  std::shared_ptr<const ResultadoLeitura> resultado_ = std::make_shared<const ResultadoLeitura>();
};

}  // namespace corvela
