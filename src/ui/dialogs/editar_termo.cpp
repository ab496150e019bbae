/*
 * Shows the fields of one dictionary row in a form and passes the edited row to a callback,
 * refusing to save while the term is blank. The opener gets the dialog pointer back without
 * waiting for an answer. Saving checks the term, calls the callback and then accepts; cancelling
 * rejects without calling it, so the caller's row changes only if its callback changes it.
 */
#include "dialogs/editar_termo.h"

#include <QComboBox>
#include <QCompleter>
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

// Returns the field with its own type, so one statement can create it, label it and store it in a
// member. The label's text doubles as the accessible name.
template <typename Campo>
Campo* campo(QFormLayout* formulario, const char* rotulo, Campo* edicao) {
  auto* etiqueta = new QLabel(QString::fromUtf8(rotulo));
  etiqueta->setBuddy(edicao);
  edicao->setAccessibleName(etiqueta->text());
  formulario->addRow(etiqueta, edicao);
  return edicao;
}

}  // namespace

EditarTermo::EditarTermo(QWidget* parent, const TermoDicionario& valores, const QStringList& categorias,
                         std::function<void(const TermoDicionario&)> ao_salvar)
    : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("Editar termo"));
  resize(560, 330);
  setMinimumSize(480, 280);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo_titulo(QString::fromUtf8("Editar registro"), 14));
  layout->addWidget(rotulo_discreto(QString::fromUtf8("Altere os campos e confirme para atualizar a tabela.")));
  auto* formulario = new QFormLayout;
  categoria = new QComboBox;
  categoria->setEditable(true);
  // Enter on a typed category leaves the list as it was given; the new category still reaches the
  // callback, because saving reads currentText().
  categoria->setInsertPolicy(QComboBox::NoInsert);
  categoria->addItems(categorias);
  // The completer exists only in an editable box, so setEditable(true) must come first or this
  // pointer would be null.
  categoria->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  // Comes after addItems(), which selects the first item of a box that was empty and would
  // overwrite this text. A category missing from the list is shown all the same.
  categoria->setEditText(valores.categoria);
  campo(formulario, "Categoria", categoria);
  termo = campo(formulario, "Termo", new QLineEdit(valores.termo));
  observacao = campo(formulario, "Observação", new QLineEdit(valores.observacao));
  layout->addLayout(formulario);
  aviso = new QLabel;
  aviso->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
  aviso->hide();
  layout->addWidget(aviso);
  layout->addStretch(1);

  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  botao_cancelar = new QPushButton(QString::fromUtf8("&Cancelar"));
  // Cancel stands before Save in the footer and could otherwise become the button that Enter
  // presses.
  botao_cancelar->setAutoDefault(false);
  connect(botao_cancelar, &QPushButton::clicked, this, &QDialog::reject);
  botao_salvar = new QPushButton(QString::fromUtf8("&Salvar alteração"));
  connect(botao_salvar, &QPushButton::clicked, this, [this, ao_salvar = std::move(ao_salvar)] {
    // A blank term would match nothing and still count as a term of the dictionary.
    if (termo->text().trimmed().isEmpty()) {
      aviso->setText(QString::fromUtf8("Informe o termo antes de salvar."));
      aviso->show();
      termo->setFocus(Qt::OtherFocusReason);
      return;
    }
    // Only the term is required: category and observation may be empty after trimming.
    ao_salvar({categoria->currentText().trimmed(), termo->text().trimmed(), observacao->text().trimmed()});
    accept();
  });
  rodape->addWidget(botao_cancelar);
  rodape->addWidget(botao_salvar);
  layout->addLayout(rodape);
}

EditarTermo* abrir_editar_termo(QWidget* parent, const TermoDicionario& termo, const QStringList& categorias,
                                std::function<void(const TermoDicionario&)> ao_salvar) {
  auto* dialogo = new EditarTermo(parent, termo, categorias, std::move(ao_salvar));
  abrir_como_modal(dialogo, dialogo->categoria);
  return dialogo;
}

}  // namespace corvela
