#pragma once
// Every table of an exploratory result on the screen, one sortable tab each
// (terms, hapax, n-grams, collocations, co-occurrences, hashtags, emojis,
// mentions, entity candidates, descriptive statistics), the shown one
// exportable to CSV or XLSX: what the analysis promises is seen, not only
// written to its file.
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/corpus/exploratory.h"

class QPushButton;
class QTabWidget;
class QTableView;

namespace corvela {

class AnaliseExploratoria;

class TabelasDoResultado : public QWidget {
  Q_OBJECT

 public:
  explicit TabelasDoResultado(AnaliseExploratoria* tela);

  // Shows the result's tables; `origem` is the dataset the analysis read.
  void mostrar(const ResultadoExploratorio& resultado, std::optional<std::string> origem);
  // "Exportar tabela (CSV/XLSX)": the tab shown, written and recorded on a worker.
  void exportar();

  QTabWidget* abas = nullptr;
  QPushButton* botao_exportar = nullptr;
  // The tab of a result table, by its key ("frequencias", …), or null.
  QTableView* vista(const std::string& chave) const;

 private:
  AnaliseExploratoria* tela_;
  std::vector<std::pair<std::string, std::shared_ptr<const RecordTable>>> tabelas_;
  std::vector<QTableView*> vistas_;
  Object parametros_;
  std::optional<std::string> origem_;
};

}  // namespace corvela
