#include "components/aviso_somente_leitura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "components/estilo.h"
#include "components/tecla_livre.h"

namespace corvela {

AvisoSomenteLeitura::AvisoSomenteLeitura(QWidget* parent, std::function<void()> criar_copia) : QFrame(parent) {
  setObjectName("aviso_somente_leitura");
  // A framed strip in the palette's own colours, no style sheet: a sheet here
  // would keep the button in the palette it first met, light or dark.
  setFrameShape(QFrame::StyledPanel);
  auto* linha = new QHBoxLayout(this);
  linha->setContentsMargins(10, 4, 6, 4);
  auto* texto = new QLabel(QString::fromUtf8(TEXTO_SOMENTE_LEITURA));
  texto->setObjectName("texto_somente_leitura");
  texto->setWordWrap(true);
  // Amber text, as the header's demonstration line.
  texto->setStyleSheet(QString("color: %1; font-weight: bold;").arg(COR_AVISO));
  linha->addWidget(texto, 1);
  botao_copia_ = new QPushButton(QString::fromUtf8("Criar cópia editável"));
  botao_copia_->setAccessibleDescription(texto->text());
  connect(botao_copia_, &QPushButton::clicked, this, [criar_copia = std::move(criar_copia)] { criar_copia(); });
  linha->addWidget(botao_copia_);
}

void AvisoSomenteLeitura::showEvent(QShowEvent* evento) {
  QFrame::showEvent(evento);
  dar_tecla_livre(botao_copia_);
}

}  // namespace corvela
