#pragma once
// A paged, read-only view of the project's active dataset. It reads only when
// asked ("Atualizar", a page size picked from the list, the navigation
// buttons), one count and one page at a time, on a worker; an answer that a
// newer read has overtaken is dropped.
#include <QFrame>
#include <QString>
#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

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

  // Shows the record at this position of the whole dataset (search, filters
  // and order cleared) and selects its row once the page is read.
  void mostrar_registro(int64_t posicao, const QString& record_id);

  int64_t pagina() const { return pagina_; }
  int64_t total() const { return total_; }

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

  std::shared_ptr<ProjectStore> projeto_;
  int64_t pagina_ = 0;
  int64_t total_ = 0;
  int64_t limite_lido_ = 100;
  uint64_t geracao_ = 0;
  QString registro_pendente_;

  QLineEdit* busca_ = nullptr;
  QLineEdit* video_filtro_ = nullptr;
  QComboBox* status_filtro_ = nullptr;
  QComboBox* ordenacao_ = nullptr;
  QComboBox* limite_ = nullptr;
  QLabel* info_ = nullptr;
  QTableWidget* tabela_ = nullptr;
  QPushButton* primeira_ = nullptr;
  QPushButton* anterior_ = nullptr;
  QPushButton* proxima_ = nullptr;
  QPushButton* ultima_ = nullptr;
  QLabel* rotulo_pagina_ = nullptr;
};

}  // namespace corvela
