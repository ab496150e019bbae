#pragma once
// What a CSV (or TXT) file will become before it is imported: the separator
// and encoding found, the column count and the first 20 rows, with the
// separator, the encoding and the text column open to change.
#include <QDialog>
#include <filesystem>
#include <optional>

#include "platform/csv_formato.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace corvela {

class PreviaCsv : public QDialog {
  Q_OBJECT

 public:
  PreviaCsv(QWidget* pai, std::filesystem::path arquivo);

  // What "Importar" imports: the separator and encoding shown, imposed only
  // where the researcher changed them, and the text column chosen.
  OpcoesLeituraCsv escolha() const;

  QComboBox* separador = nullptr;
  QComboBox* codificacao = nullptr;
  QComboBox* coluna_texto = nullptr;
  QLabel* resumo = nullptr;
  QTableWidget* linhas = nullptr;
  QPushButton* botao_importar = nullptr;

 private:
  void recarregar();

  std::filesystem::path arquivo_;
  FormatoCsv detectado_;
  bool carregando_ = false;
};

// The reading the researcher confirmed for `caminho`: the preview for a CSV or
// TXT file, nothing asked for other formats; nullopt when cancelled.
std::optional<OpcoesLeituraCsv> leitura_confirmada(QWidget* pai, const QString& caminho);

}  // namespace corvela
