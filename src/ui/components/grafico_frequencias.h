#pragma once
// A horizontal bar chart of counted items, most frequent at the top, drawn in
// the colours of the desktop's palette (light or dark) and redrawn when it changes.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

class QChart;
class QChartView;
class QImage;
class QSize;

namespace corvela {

using ItensFrequencia = std::vector<std::pair<QString, int64_t>>;

class GraficoFrequencias : public QWidget {
  Q_OBJECT

 public:
  GraficoFrequencias(const QString& titulo, QWidget* parent = nullptr);

  // Replaces the title and the bars by `itens`, in the given order from the top.
  void mostrar(const QString& titulo, ItensFrequencia itens);
  const ItensFrequencia& itens() const { return itens_; }
  QChart* grafico() const;
  // The chart drawn again at `tamanho`, whatever the widget's own size.
  QImage imagem(const QSize& tamanho) const;

 protected:
  void changeEvent(QEvent* evento) override;

 private:
  void redesenhar();

  QString titulo_;
  ItensFrequencia itens_;
  QChartView* vista_ = nullptr;
};

}  // namespace corvela
