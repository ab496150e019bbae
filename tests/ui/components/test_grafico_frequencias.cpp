// The frequency chart's geometry as it is drawn: every count sits beside its
// own bar, clear of every bar and inside the plot area, for short and long
// item labels, small and large counts, on a wide and a narrow chart.
#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextDocument>

#include "ambiente_ui.h"
#include "components/grafico_frequencias.h"

// Draws the chart in a real window for each row of a data table, then reads the finished scene
// back and checks the geometry of what it finds. desenho() sorts the scene's items into bars and
// counts, and the test compares them with the input list and with each other. Declaring the list
// type to Qt's meta-type system is what lets it travel through the table as a column.
Q_DECLARE_METATYPE(corvela::ItensFrequencia)

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// All rectangles are in scene coordinates, so they can be compared directly. Bars and counts come
// in the scene's item order, not the input order, and the two vectors aren't paired by index.
struct Desenho {
  QRectF area;
  std::vector<QRectF> barras;
  std::vector<std::pair<QString, QRectF>> contagens;
};

// What the chart drew, in scene coordinates: its plot area, its bars and the
// numbers written level with the plot area (the axis' ticks lie below it).
Desenho desenho(const GraficoFrequencias& grafico) {
  Desenho d;
  QChart* chart = grafico.grafico();
  // plotArea() is given in the chart's own coordinates, while the items below report theirs in the
  // scene's.
  d.area = chart->mapRectToScene(chart->plotArea());
  for (QGraphicsItem* item : chart->scene()->items()) {
    if (!item->isVisible()) continue;
    // A bar has a real extent and is lower than the plot area; this leaves out empty rectangles
    // and those that span the full height, such as a background.
    if (auto* barra = dynamic_cast<QGraphicsRectItem*>(item);
        barra && barra->rect().width() > 0 && barra->rect().height() > 0 && barra->rect().height() < d.area.height()) {
      d.barras.push_back(barra->sceneBoundingRect());
    } else if (auto* texto = dynamic_cast<QGraphicsTextItem*>(item)) {
      bool numero = false;
      // The conversion succeeds only when the whole text is a number, so "gato" or a long label
      // ending in "19" is not taken for a count.
      texto->toPlainText().toLongLong(&numero);
      // A text item's bounds include the blank margin of its document. Taking it off leaves the
      // box of the writing itself, so a margin that merely touches a bar is no overlap.
      const qreal margem = texto->document()->documentMargin();
      const QRectF caixa = texto->sceneBoundingRect().adjusted(margem, margem, -margem, -margem);
      if (numero && caixa.center().y() > d.area.top() && caixa.center().y() < d.area.bottom())
        d.contagens.emplace_back(texto->toPlainText(), caixa);
    }
  }
  return d;
}

// Lets the data rows be written as UTF-8 literals.
ItensFrequencia itens(std::initializer_list<std::pair<const char*, int64_t>> lista) {
  ItensFrequencia saida;
  for (const auto& [rotulo, n] : lista) saida.emplace_back(QString::fromUtf8(rotulo), n);
  return saida;
}

}  // namespace

class TesteGraficoFrequencias : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before the slot of the same name without "_data", then runs that slot once
  // for each row added here.
  void contagens_ao_lado_da_barra_e_dentro_da_area_data() {
    QTest::addColumn<ItensFrequencia>("lista");
    QTest::addColumn<QSize>("tamanho");
    const ItensFrequencia curtos = itens({{"gato", 9}, {"cão", 7}, {"peixe", 4}, {"ave", 1}});
    const ItensFrequencia multiplo = itens({{"cidade", 10}, {"calor", 6}, {"chuva", 2}});
    const ItensFrequencia grandes = itens({{"de", 1234567}, {"que", 998001}, {"não", 40210}, {"é", 3}});
    ItensFrequencia longos;
    // Counts fall from 200000 to 29000 in steps of 9000, so all twenty are different.
    for (int i = 0; i < 20; ++i)
      longos.emplace_back(QString::fromUtf8("mudança climática afeta a vida no campo e na cidade %1").arg(i),
                          200000 - i * 9000);
    QTest::newRow("curtos, largo") << curtos << QSize(640, 520);
    QTest::newRow("maior igual a um passo do eixo") << multiplo << QSize(640, 520);
    QTest::newRow("contagens de milhões, estreito") << grandes << QSize(380, 420);
    QTest::newRow("vinte rótulos longos, largo") << longos << QSize(640, 520);
    QTest::newRow("vinte rótulos longos, estreito") << longos << QSize(420, 520);
    QTest::newRow("um item só") << itens({{"único", 5}}) << QSize(420, 300);
  }

  void contagens_ao_lado_da_barra_e_dentro_da_area() {
    QFETCH(ItensFrequencia, lista);
    QFETCH(QSize, tamanho);
    GraficoFrequencias grafico(QString::fromUtf8("Termos mais frequentes"));
    grafico.mostrar(QString::fromUtf8("Termos mais frequentes"), lista);
    grafico.resize(tamanho);
    grafico.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grafico));
    // Exposure only says that the window is on screen; the extra 50 ms let pending layout events
    // run before positions are read.
    QTest::qWait(50);

    const Desenho d = desenho(grafico);
    QVERIFY(d.area.width() > 0);
    QCOMPARE(d.barras.size(), lista.size());
    QCOMPARE(d.contagens.size(), lista.size());
    QStringList escritas, esperadas;
    for (const auto& [texto, caixa] : d.contagens) escritas << texto;
    for (const auto& item : lista) esperadas << QString::number(item.second);
    // Both lists are sorted as text, which ignores drawing order but still catches a missing,
    // repeated or altered number.
    escritas.sort();
    esperadas.sort();
    QCOMPARE(escritas, esperadas);
    for (const auto& [texto, caixa] : d.contagens) {
      const QString onde = QString("%1 em (%2, %3, %4 × %5), área (%6 a %7)")
                               .arg(texto)
                               .arg(caixa.left())
                               .arg(caixa.top())
                               .arg(caixa.width())
                               .arg(caixa.height())
                               .arg(d.area.left())
                               .arg(d.area.right());
      // Half a pixel is allowed on the right for rounding; the left edge has no tolerance.
      QVERIFY2(caixa.left() >= d.area.left() && caixa.right() <= d.area.right() + 0.5, qPrintable(onde));
      // Each count is tested against every bar, not just its own: 20 items give 400 comparisons.
      for (const QRectF& barra : d.barras) QVERIFY2(!caixa.intersects(barra), qPrintable(onde));
    }
  }
};

CORVELA_UI_TEST_MAIN(TesteGraficoFrequencias)
#include "test_grafico_frequencias.moc"
