#include "components/grafico_frequencias.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetrics>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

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

// The widest a category label may be before its middle gives way to "…": a
// long n-gram must not squeeze the bars into a sliver, and its end often
// tells it from its neighbours.
constexpr int LARGURA_MAXIMA_ROTULO = 240;
// Between a bar's end and its count, and between the count and the plot's edge.
constexpr qreal FOLGA_ROTULO = 10;

// Categories must stay distinct: a label that would cut to another's text stays whole.
QStringList rotulos_cortados(const QStringList& rotulos, const QFont& fonte) {
  const QFontMetrics metricas(fonte);
  QStringList cortados;
  for (const QString& rotulo : rotulos) {
    const QString cortado = metricas.elidedText(rotulo, Qt::ElideMiddle, LARGURA_MAXIMA_ROTULO);
    cortados << (cortados.contains(cortado) ? rotulo : cortado);
  }
  return cortados;
}

// The value axis runs far enough past the longest bar for its count to fit
// inside the plot area, whatever room the category labels leave the bars.
void reservar_espaco_do_rotulo(QValueAxis* eixo, qreal largura_area, int64_t maior, qreal largura_rotulo) {
  const qreal util = std::max<qreal>(largura_area - largura_rotulo - 2 * FOLGA_ROTULO, largura_area / 4);
  const qreal necessario = std::max<qreal>(1, static_cast<qreal>(maior) * largura_area / std::max<qreal>(util, 1));
  const auto alvo = static_cast<int64_t>(std::ceil(necessario));
  const int64_t passo = passo_inteiro(alvo);
  const qreal topo = static_cast<qreal>((alvo + passo - 1) / passo * passo);
  if (qFuzzyCompare(eixo->max(), topo) && qFuzzyCompare(eixo->tickInterval(), static_cast<qreal>(passo))) return;
  eixo->setTickInterval(static_cast<qreal>(passo));
  eixo->setRange(0, topo);
}

// One bar per item and the two axes: items on the left, whole-number counts below.
void adicionar_barras(QChart* grafico, const ItensFrequencia& itens, const QColor& texto, const QColor& barra,
                      const QColor& linhas) {
  auto* conjunto = new QBarSet(QString::fromUtf8("Frequência"));
  conjunto->setColor(barra);
  conjunto->setBorderColor(barra);
  conjunto->setLabelColor(texto);
  QFont fonte_contagem = conjunto->labelFont();
  fonte_contagem.setPointSize(9);
  conjunto->setLabelFont(fonte_contagem);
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
  pintar_eixo(eixo_itens, texto, linhas);
  eixo_itens->append(rotulos_cortados(rotulos, eixo_itens->labelsFont()));
  eixo_itens->setGridLineVisible(false);
  // Left to itself the axis elides every label to "..." once the bars get thin.
  eixo_itens->setTruncateLabels(false);
  grafico->addAxis(eixo_itens, Qt::AlignLeft);
  serie->attachAxis(eixo_itens);

  auto* eixo_valores = new QValueAxis;
  eixo_valores->setTickType(QValueAxis::TicksDynamic);
  eixo_valores->setTickAnchor(0);
  eixo_valores->setLabelFormat("%.0f");
  pintar_eixo(eixo_valores, texto, linhas);
  grafico->addAxis(eixo_valores, Qt::AlignBottom);
  serie->attachAxis(eixo_valores);
  // The count is written as the series writes it; its width decides the room past the longest bar.
  const qreal largura_rotulo = QFontMetricsF(fonte_contagem).horizontalAdvance(QString::number(maior));
  reservar_espaco_do_rotulo(eixo_valores, 400, maior, largura_rotulo);
  QObject::connect(grafico, &QChart::plotAreaChanged, eixo_valores,
                   [eixo_valores, maior, largura_rotulo](const QRectF& area) {
                     reservar_espaco_do_rotulo(eixo_valores, area.width(), maior, largura_rotulo);
                   });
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
