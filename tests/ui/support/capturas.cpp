/*
 * Checks saved pictures by size and by sampling their pixels, and builds the dark palette used for
 * captures.
 */
#include "capturas.h"

#include <QColor>
#include <QImage>
#include <QTest>

namespace corvela::teste_ui {

// A failed QVERIFY returns from this function only; the caller carries on with the failure
// recorded.
void conferir_imagem(const std::filesystem::path& arquivo, QSize minimo) {
  QImage imagem(QString::fromStdString(arquivo.string()));
  QVERIFY2(!imagem.isNull(), arquivo.c_str());
  QVERIFY(imagem.width() >= minimo.width() && imagem.height() >= minimo.height());
  const QRgb primeira = imagem.pixel(imagem.width() / 2, imagem.height() / 2);
  bool variada = false;
  // Every seventh pixel is compared with the centre one, stopping at the first difference. A 100
  // by 50 picture needs at most 15 × 8 = 120 reads; detail falling between samples can be missed.
  for (int y = 0; y < imagem.height() && !variada; y += 7)
    for (int x = 0; x < imagem.width() && !variada; x += 7) variada = imagem.pixel(x, y) != primeira;
  QVERIFY(variada);
}

QPalette paleta_escura() {
  QPalette escura;
  escura.setColor(QPalette::Window, QColor(40, 42, 46));
  escura.setColor(QPalette::WindowText, QColor(230, 230, 230));
  escura.setColor(QPalette::Base, QColor(28, 30, 33));
  escura.setColor(QPalette::AlternateBase, QColor(50, 53, 58));
  escura.setColor(QPalette::Text, QColor(230, 230, 230));
  escura.setColor(QPalette::Button, QColor(55, 58, 64));
  escura.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  escura.setColor(QPalette::PlaceholderText, QColor(160, 164, 170));
  escura.setColor(QPalette::Highlight, QColor(60, 120, 200));
  escura.setColor(QPalette::HighlightedText, Qt::white);
  // Disabled controls must look disabled on it too.
  const QColor apagado(120, 123, 128);
  // setColor without a group sets all groups, so the disabled colours must come after the general
  // ones.
  for (auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    escura.setColor(QPalette::Disabled, papel, apagado);
  return escura;
}

}  // namespace corvela::teste_ui
