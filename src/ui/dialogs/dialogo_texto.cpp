/*
 * Builds a titled window around one long text and shows it modally. The optional logo and the
 * heading sit on top, the text takes all the spare height, and a close button ends the window. The
 * caller gets the pointer back while the window is still open.
 */
#include "dialogs/dialogo_texto.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/estilo.h"
#include "dialogs/janela_modal.h"

namespace corvela {

QDialog* abrir_dialogo_texto(QWidget* parent, const QString& titulo, const QString& texto) {
  auto* janela = new QDialog(parent);
  janela->setWindowTitle(titulo);
  janela->resize(820, 620);
  janela->setMinimumSize(640, 420);

  auto* layout = new QVBoxLayout(janela);
  auto* cabecalho = new QHBoxLayout;
  // Without a logo image the header simply starts with the title, with no empty label in its
  // place.
  if (QPixmap imagem = logo(48); !imagem.isNull()) {
    auto* figura = new QLabel;
    figura->setPixmap(imagem);
    cabecalho->addWidget(figura);
  }
  cabecalho->addWidget(rotulo_titulo(titulo, 18));
  cabecalho->addStretch();
  layout->addLayout(cabecalho);

  auto* area = new QPlainTextEdit(texto);
  area->setObjectName("texto");
  area->setAccessibleName(titulo);
  area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Read-only but selectable, so passages can be copied.
  area->setReadOnly(true);
  // Must follow setReadOnly(), which resets these flags itself; keyboard selection is requested
  // explicitly here.
  area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  layout->addWidget(area, 1);

  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  auto* fechar = new QPushButton(QString::fromUtf8("&Fechar"));
  QObject::connect(fechar, &QPushButton::clicked, janela, &QDialog::close);
  rodape->addWidget(fechar);
  layout->addLayout(rodape);

  abrir_como_modal(janela);
  return janela;
}

}  // namespace corvela
