#pragma once
// A paged, read-only view of the project's active dataset (or of a version
// chosen for it). It reads only when asked ("Atualizar", Enter in a filter
// field, a page size picked from the list, a heading clicked, the navigation
// buttons), one count and one page at a time, on a worker; an answer that a
// newer read has overtaken is dropped. The store sorts and filters; the
// widget only shows the page.
#include <QFrame>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

class PainelRegistro;
class ProjectStore;
class RecordTable;

inline constexpr int LIMITE_TEXTO_CELULA = 500;

class NavegadorDataset : public QFrame {
  Q_OBJECT

 public:
  NavegadorDataset(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // Re-reads the count and the current page.
  void atualizar();
  // "Primeira" (0), "Anterior", "Próxima", "Última": clamps the target and reads.
  void _ir_para(int64_t destino);
  // Shows this dataset from its first page; none brings back the active dataset.
  void definir_dataset(std::optional<std::string> dataset_id);
  // Sorts by the stored column: ascending, or descending when it already sorts ascending by it.
  void ordenar_por(const QString& coluna);
  // Ctrl+F: the cursor in the search field, its text selected.
  void focar_busca();

  // Shows the record at this position of the whole dataset (search, filters
  // and order cleared) and selects its row once the page is read.
  void mostrar_registro(int64_t posicao, const QString& record_id);

  int64_t pagina() const { return pagina_; }
  int64_t total() const { return total_; }
  QString ordenacao() const;
  bool descendente() const { return descendente_; }
  PainelRegistro* painel_registro() const { return painel_registro_; }

 signals:
  // Emitted when a read has ended, shown or failed.
  void leitura_concluida();

 private:
  struct Leitura;
  void montar_controles();
  int64_t ultima_pagina(int64_t limite) const;
  void mostrar_vazio();
  void mostrar_pagina(const Leitura& leitura, int64_t limite);
  void mostrar_falha(const QString& mensagem);
  void preencher_tabela(const RecordTable& pagina);
  void selecionar_pendente();
  void mostrar_ordem();
  // Enter in a filter field: a new search starts at the first page.
  void buscar();

  std::shared_ptr<ProjectStore> projeto_;
  int64_t pagina_ = 0;
  int64_t total_ = 0;
  int64_t limite_lido_ = 100;
  uint64_t geracao_ = 0;
  QString registro_pendente_;
  std::optional<std::string> dataset_escolhido_;
  bool descendente_ = false;
  QStringList consulta_anterior_;

  QLineEdit* busca_ = nullptr;
  QLineEdit* video_filtro_ = nullptr;
  QComboBox* status_filtro_ = nullptr;
  QComboBox* ordenacao_ = nullptr;
  QComboBox* limite_ = nullptr;
  QLabel* info_ = nullptr;
  QTableWidget* tabela_ = nullptr;
  PainelRegistro* painel_registro_ = nullptr;
  QLabel* titulo_ = nullptr;
  QPushButton* primeira_ = nullptr;
  QPushButton* anterior_ = nullptr;
  QPushButton* proxima_ = nullptr;
  QPushButton* ultima_ = nullptr;
  QLabel* rotulo_pagina_ = nullptr;
};

}  // namespace corvela
