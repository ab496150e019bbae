/*
 * Builds a dialog around one multi-line editor and hands its text to a callback when the save
 * button is pressed. The opener constructs the dialog, names the editor as the focus target and
 * returns at once, so the outcome arrives only through the callback. Closing the window any other
 * way leaves the callback uncalled.
 */
#include "dialogs/editar_sugestao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/janela_modal.h"

namespace corvela {

EditarSugestao::EditarSugestao(QWidget* parent, const QString& sugestao, std::function<void(const QString&)> ao_salvar)
    : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("Editar sugestão"));
  resize(620, 330);
  auto* layout = new QVBoxLayout(this);
  auto* rotulo = new QLabel(QString::fromUtf8("Proposta tratada (o original permanece preservado)"));
  layout->addWidget(rotulo);
  texto = new QPlainTextEdit(sugestao);
  texto->setAccessibleName(rotulo->text());
  rotulo->setBuddy(texto);
  layout->addWidget(texto, 1);
  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  botao_salvar = new QPushButton(QString::fromUtf8("&Salvar edição"));
  // The callback runs before close(), while the editor can still be read. The text goes out
  // untrimmed, so an empty box passes an empty string.
  connect(botao_salvar, &QPushButton::clicked, this, [this, ao_salvar = std::move(ao_salvar)] {
    ao_salvar(texto->toPlainText());
    close();
  });
  rodape->addWidget(botao_salvar);
  layout->addLayout(rodape);
}

EditarSugestao* abrir_editar_sugestao(QWidget* parent, const QString& sugestao,
                                      std::function<void(const QString&)> ao_salvar) {
  auto* dialogo = new EditarSugestao(parent, sugestao, std::move(ao_salvar));
  abrir_como_modal(dialogo, dialogo->texto);
  return dialogo;
}

}  // namespace corvela
