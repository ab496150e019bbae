/*
 * Converts text between std::string and QString as UTF-8, builds the styled labels and loads the
 * logo.
 */
#include "components/estilo.h"

#include <QFont>
#include <QLabel>

#include "config/config.h"

namespace corvela {

QString qtexto(const std::string& texto) {
  // The explicit size keeps the text whole even if it holds a zero byte.
  return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

std::string texto_std(const QString& texto) { return texto.toUtf8().toStdString(); }

QLabel* rotulo_titulo(const QString& texto, int pontos, QWidget* pai) {
  auto* rotulo = new QLabel(texto, pai);
  QFont fonte = rotulo->font();
  fonte.setPointSize(pontos);
  fonte.setBold(true);
  rotulo->setFont(fonte);
  return rotulo;
}

QLabel* rotulo_discreto(const QString& texto, QWidget* pai) {
  auto* rotulo = new QLabel(texto, pai);
  // A palette role, not a fixed colour, so the label follows a light or dark desktop.
  rotulo->setForegroundRole(QPalette::PlaceholderText);
  return rotulo;
}

QPixmap logo(int lado) {
  QPixmap imagem;
  // Beside the program first, then in its resource folder.
  if (!imagem.load(QString::fromStdString((RAIZ() / "logo.png").string())) &&
      !imagem.load(QString::fromStdString((RECURSOS() / "logo.png").string())))
    return {};
  // The aspect ratio is kept: 400 x 200 at 256 gives 256 x 128.
  return imagem.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace corvela
