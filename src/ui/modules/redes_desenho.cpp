/*
 * Draws a laid-out network as a graphics scene, lets the wheel zoom it and renders it to an image.
 * `mostrar` rebuilds the whole scene on each call, scaling the layout's coordinates to a fixed
 * size, then adding edges and nodes and fitting the view. `imagem` paints the scene rectangle set
 * there, so the user's zoom and pan do not affect the picture.
 */
#include "modules/redes_desenho.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "components/estilo.h"

namespace corvela {

namespace {

// Length in scene units of the layout's longer side.
constexpr double LADO = 1000;

// Mid-tone hues that stay apart for colour-blind readers and read on light and dark backgrounds.
constexpr std::array<const char*, 8> CORES_COMUNIDADE = {"#e69f00", "#56b4e9", "#009e73", "#d55e00",
                                                         "#cc79a7", "#0072b2", "#b8a000", "#8c8c8c"};

// Negative means no community and takes the last colour. The others cycle through the first seven,
// so 7 gets the same colour as 0.
QColor cor_da_comunidade(int64_t comunidade) {
  if (comunidade < 0) return QColor(CORES_COMUNIDADE.back());
  return QColor(CORES_COMUNIDADE[static_cast<size_t>(comunidade) % (CORES_COMUNIDADE.size() - 1)]);
}

QString dica(const NoRede& n) {
  return QString::fromUtf8(
             "%1 (%2)\nComentários: %3\nCurtidas: %4\nGrau de entrada: %5\nGrau de saída: %6\n"
             "Grau ponderado: %7\nComunidade: %8")
      .arg(qtexto(n.rotulo), qtexto(n.tipo))
      .arg(n.comentarios)
      .arg(n.curtidas)
      .arg(n.grau_entrada)
      .arg(n.grau_saida)
      .arg(n.grau_ponderado)
      .arg(n.comunidade);
}

}  // namespace

DesenhoRede::DesenhoRede(QWidget* parent) : QGraphicsView(parent) {
  setScene(new QGraphicsScene(this));
  setDragMode(QGraphicsView::ScrollHandDrag);
  setRenderHint(QPainter::Antialiasing);
  // Makes the scaling in `wheelEvent` keep the point under the cursor in place.
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  setMinimumHeight(420);
  setAccessibleName(QString::fromUtf8("Desenho da rede"));
}

void DesenhoRede::mostrar(const Rede& rede, const DisposicaoRede& d) {
  scene()->clear();
  nos_ = arestas_ = 0;
  if (d.nos.empty()) return;
  auto [xmin, xmax] = std::minmax_element(d.x.begin(), d.x.end());
  auto [ymin, ymax] = std::minmax_element(d.y.begin(), d.y.end());
  // One scale for both axes keeps the proportions: a layout 4 wide and 2 high gets 250 and fills
  // 1000 by 500. The 1e-9 avoids a division by zero when all nodes share one point.
  const double escala = LADO / std::max({*xmax - *xmin, *ymax - *ymin, 1e-9});
  auto ponto = [&](size_t i) { return QPointF((d.x[i] - *xmin) * escala, (d.y[i] - *ymin) * escala); };

  int64_t peso_maximo = 1;
  for (const auto& a : d.arestas) peso_maximo = std::max(peso_maximo, a.peso);
  QColor linha = palette().color(QPalette::WindowText);
  for (const auto& a : d.arestas) {
    // A self-loop would be a line of no length; it is neither drawn nor counted.
    if (a.origem == a.destino) continue;
    QColor c = linha;
    // Opacity runs up to 0.72 for the heaviest edge; half that weight gives 0.42.
    c.setAlphaF(0.12 + 0.6 * static_cast<double>(a.peso) / static_cast<double>(peso_maximo));
    QPen caneta(c, 0.6);
    // A cosmetic pen keeps its width on screen at any zoom.
    caneta.setCosmetic(true);
    scene()->addLine(QLineF(ponto(a.origem), ponto(a.destino)), caneta)->setZValue(0);
    ++arestas_;
  }
  double grau_maximo = 1;
  for (size_t no : d.nos) grau_maximo = std::max(grau_maximo, rede.nos[no].grau_ponderado);
  for (size_t i = 0; i < d.nos.size(); ++i) {
    // `d.nos` holds indices into `rede.nos`, while positions and edge ends use the index within
    // the layout.
    const NoRede& n = rede.nos[d.nos[i]];
    // The square root softens the differences: a quarter of the maximum degree gives radius 10,
    // the maximum 17.
    const double raio = 3 + 14 * std::sqrt(n.grau_ponderado / grau_maximo);
    QPointF c = ponto(i);
    auto* item = scene()->addEllipse(c.x() - raio, c.y() - raio, 2 * raio, 2 * raio, QPen(linha, 0.5),
                                     QBrush(cor_da_comunidade(n.comunidade)));
    item->setToolTip(dica(n));
    item->setZValue(1);
    ++nos_;
  }
  setSceneRect(scene()->itemsBoundingRect().adjusted(-20, -20, 20, 20));
  // Drops the zoom left from the previous network before fitting the new one.
  resetTransform();
  fitInView(sceneRect(), Qt::KeepAspectRatio);
}

QImage DesenhoRede::imagem(int largura) const {
  QRectF area = sceneRect();
  // The height follows the scene's proportions: an area of 1040 by 520 at width 1600 gives 800.
  const int altura = std::max(1, static_cast<int>(largura * area.height() / std::max(area.width(), 1.0)));
  QImage img(largura, altura, QImage::Format_ARGB32);
  img.fill(palette().color(QPalette::Base));
  QPainter pintor(&img);
  pintor.setRenderHint(QPainter::Antialiasing);
  scene()->render(&pintor, QRectF(0, 0, largura, altura), area);
  return img;
}

void DesenhoRede::wheelEvent(QWheelEvent* evento) {
  // A usual wheel notch is 120 units, so one notch scales by 1.15 and two by about 1.32; turning
  // back divides by the same factor.
  const double passos = evento->angleDelta().y() / 120.0;
  const double fator = std::pow(1.15, passos);
  scale(fator, fator);
  evento->accept();
}

}  // namespace corvela
