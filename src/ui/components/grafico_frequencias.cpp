#include "components/grafico_frequencias.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace corvela {

namespace {

void pintar_eixo(QAbstractAxis* eixo, const QColor& texto, const QColor& linhas) {
  eixo->setLabelsColor(texto);
  eixo->setLinePenColor(linhas);
  eixo->setGridLineColor(linhas);
  QFont fonte = eixo->labelsFont();
  fonte.setPointSize(9);
  eixo->setLabelsFont(fonte);
}

// 1, 2 or 5 times a power of ten, so that the axis up to `maior` has at most eight steps.
int64_t passo_inteiro(int64_t maior) {
  for (int64_t potencia = 1;; potencia *= 10)
    for (int64_t fator : {1, 2, 5})
      if (maior / (fator * potencia) < 8) return fator * potencia;
}

// One bar per item and the two axes: items on the left, whole-number counts below.
void adicionar_barras(QChart* grafico, const ItensFrequencia& itens, const QColor& texto, const QColor& barra,
                      const QColor& linhas) {
  auto* conjunto = new QBarSet(QString::fromUtf8("Frequência"));
  conjunto->setColor(barra);
  conjunto->setBorderColor(barra);
  conjunto->setLabelColor(texto);
  // Categories run bottom-up: added last to first, the most frequent item sits at the top.
  QStringList rotulos;
  int64_t maior = 0;
  for (auto item = itens.rbegin(); item != itens.rend(); ++item) {
    rotulos << item->first;
    conjunto->append(static_cast<qreal>(item->second));
    maior = std::max(maior, item->second);
  }
  auto* serie = new QHorizontalBarSeries;
  serie->append(conjunto);
  serie->setLabelsVisible(true);
  serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  serie->setLabelsFormat("@value");
  // Whole counts in full: six significant digits would write millions in exponent form.
  serie->setLabelsPrecision(15);
  grafico->addSeries(serie);

  auto* eixo_itens = new QBarCategoryAxis;
  eixo_itens->append(rotulos);
  eixo_itens->setGridLineVisible(false);
  // Left to itself the axis elides every label to "..." once the bars get thin.
  eixo_itens->setTruncateLabels(false);
  pintar_eixo(eixo_itens, texto, linhas);
  grafico->addAxis(eixo_itens, Qt::AlignLeft);
  serie->attachAxis(eixo_itens);

  // Whole-number ticks, at most about eight, with room right of the longest bar for its count.
  const int64_t passo = passo_inteiro(maior);
  auto* eixo_valores = new QValueAxis;
  eixo_valores->setRange(0, static_cast<qreal>((maior / passo + 1) * passo));
  eixo_valores->setTickType(QValueAxis::TicksDynamic);
  eixo_valores->setTickAnchor(0);
  eixo_valores->setTickInterval(static_cast<qreal>(passo));
  eixo_valores->setLabelFormat("%.0f");
  pintar_eixo(eixo_valores, texto, linhas);
  grafico->addAxis(eixo_valores, Qt::AlignBottom);
  serie->attachAxis(eixo_valores);
}

QChart* novo_grafico(const QString& titulo, const ItensFrequencia& itens, const QPalette& paleta) {
  const QColor texto = paleta.color(QPalette::Text);
  const QColor barra = paleta.color(QPalette::Highlight);
  QColor linhas = texto;
  linhas.setAlpha(60);

  auto* grafico = new QChart;
  grafico->setAnimationOptions(QChart::NoAnimation);
  grafico->legend()->hide();
  grafico->setBackgroundBrush(paleta.color(QPalette::Base));
  grafico->setBackgroundRoundness(0);
  grafico->setTitle(titulo);
  grafico->setTitleBrush(texto);
  QFont fonte_titulo = grafico->titleFont();
  fonte_titulo.setBold(true);
  fonte_titulo.setPointSize(11);
  grafico->setTitleFont(fonte_titulo);

  adicionar_barras(grafico, itens, texto, barra, linhas);
  return grafico;
}

// The margin around the chart in the chart's own background, not the window's.
void preparar_vista(QChartView* vista, const QPalette& paleta) {
  vista->setRenderHint(QPainter::Antialiasing);
  vista->setFrameShape(QFrame::NoFrame);
  vista->setBackgroundBrush(paleta.color(QPalette::Base));
}

}  // namespace

GraficoFrequencias::GraficoFrequencias(const QString& titulo, QWidget* parent) : QWidget(parent), titulo_(titulo) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  vista_ = new QChartView;
  vista_->setAccessibleName(titulo);
  layout->addWidget(vista_);
  redesenhar();
}

void GraficoFrequencias::mostrar(const QString& titulo, ItensFrequencia itens) {
  titulo_ = titulo;
  vista_->setAccessibleName(titulo);
  itens_ = std::move(itens);
  redesenhar();
}

QChart* GraficoFrequencias::grafico() const { return vista_->chart(); }

QImage GraficoFrequencias::imagem(const QSize& tamanho) const {
  QChartView copia(novo_grafico(titulo_, itens_, palette()));
  preparar_vista(&copia, palette());
  copia.resize(tamanho);
  return copia.grab().toImage();
}

void GraficoFrequencias::changeEvent(QEvent* evento) {
  QWidget::changeEvent(evento);
  if (evento->type() == QEvent::PaletteChange) redesenhar();
}

void GraficoFrequencias::redesenhar() {
  // The view lets go of its old chart without deleting it.
  QChart* anterior = vista_->chart();
  vista_->setChart(novo_grafico(titulo_, itens_, palette()));
  delete anterior;
  preparar_vista(vista_, palette());
}

}  // namespace corvela
