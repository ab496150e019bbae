/*
 * Builds a three-field form from the given values and passes a new set of values to the opener's
 * callback on saving. The original values are only read, so cancelling needs no undo. The opening
 * function leaves showing, focus and deletion to the shared modal helper, starting the user in the
 * first field.
 */
#include "dialogs/editar_termo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/estilo.h"
#include "dialogs/janela_modal.h"

namespace corvela {

namespace {

// The layout takes ownership of label and field once the form is installed in the dialog; the
// returned pointer only lets the caller read the text later.
QLineEdit* campo(QFormLayout* formulario, const char* rotulo, const QString& valor) {
  auto* edicao = new QLineEdit(valor);
  auto* etiqueta = new QLabel(QString::fromUtf8(rotulo));
  etiqueta->setBuddy(edicao);
  edicao->setAccessibleName(etiqueta->text());
  formulario->addRow(etiqueta, edicao);
  return edicao;
}

}  // namespace

EditarTermo::EditarTermo(QWidget* parent, const TermoDicionario& valores,
                         std::function<void(const TermoDicionario&)> ao_salvar)
    : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("Editar termo"));
  resize(560, 330);
  setMinimumSize(480, 280);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo_titulo(QString::fromUtf8("Editar registro"), 14));
  layout->addWidget(rotulo_discreto(QString::fromUtf8("Altere os campos e confirme para atualizar a tabela.")));
  auto* formulario = new QFormLayout;
  categoria = campo(formulario, "Categoria", valores.categoria);
  termo = campo(formulario, "Termo", valores.termo);
  observacao = campo(formulario, "Observação", valores.observacao);
  layout->addLayout(formulario);
  layout->addStretch(1);

  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  botao_cancelar = new QPushButton(QString::fromUtf8("Cancelar"));
  // Enter in a field presses the dialog's first auto-default button. Cancel comes before save, so
  // without this line Enter would discard the edit.
  botao_cancelar->setAutoDefault(false);
  connect(botao_cancelar, &QPushButton::clicked, this, &QDialog::reject);
  botao_salvar = new QPushButton(QString::fromUtf8("Salvar alteração"));
  connect(botao_salvar, &QPushButton::clicked, this, [this, ao_salvar = std::move(ao_salvar)] {
    // The order must match the members of TermoDicionario: all three are strings, so a swap would
    // still compile. " gato " goes out as "gato", and blanks alone become an empty string.
    ao_salvar({categoria->text().trimmed(), termo->text().trimmed(), observacao->text().trimmed()});
    accept();
  });
  rodape->addWidget(botao_cancelar);
  rodape->addWidget(botao_salvar);
  layout->addLayout(rodape);
}

EditarTermo* abrir_editar_termo(QWidget* parent, const TermoDicionario& termo,
                                std::function<void(const TermoDicionario&)> ao_salvar) {
  auto* dialogo = new EditarTermo(parent, termo, std::move(ao_salvar));
  abrir_como_modal(dialogo, dialogo->categoria);
  return dialogo;
}

}  // namespace corvela
