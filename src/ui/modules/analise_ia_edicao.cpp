/*
 * Shows one AI suggestion for editing and hands the edited values to a callback. The constructor
 * fills the fields from the current suggestion, valores() reads them back, and the save button
 * closes the dialog only if the callback returns true. Nothing is stored here: writing is the
 * callback's part, and cancelling never calls it.
 */
#include "modules/analise_ia_edicao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/estilo.h"

namespace corvela {

namespace {

// Returns the field with its own type, so the constructor can create, label and keep each widget
// in one expression. The buddy link lets the label's mnemonic, if it has one, move the focus to
// the field.
template <class Campo>
Campo* campo_rotulado(QFormLayout* formulario, const char* rotulo, Campo* campo) {
  auto* texto = new QLabel(QString::fromUtf8(rotulo));
  texto->setBuddy(campo);
  campo->setAccessibleName(texto->text());
  formulario->addRow(texto, campo);
  return campo;
}

}  // namespace

// `ao_salvar` must hold a callable, since the save button calls it without a test.
EdicaoSugestaoIA::EdicaoSugestaoIA(QWidget* parent, const SugestaoIA& atual,
                                   std::function<bool(const SugestaoIA&)> ao_salvar)
    : QDialog(parent), ao_salvar_(std::move(ao_salvar)) {
  setWindowTitle(QString::fromUtf8("Editar sugestão da IA"));
  resize(680, 360);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo_titulo(QString::fromUtf8("Editar sugestão"), 14));
  auto* nota = rotulo_discreto(QString::fromUtf8(
      "O resultado original permanece no diário; esta alteração será registrada como decisão humana."));
  nota->setWordWrap(true);
  layout->addWidget(nota);
  auto* formulario = new QFormLayout;
  categoria = campo_rotulado(formulario, "Categoria principal", new QLineEdit(qtexto(atual.categoria)));
  justificativa = campo_rotulado(formulario, "Justificativa", new QPlainTextEdit(qtexto(atual.justificativa)));
  observacoes = campo_rotulado(formulario, "Observações", new QPlainTextEdit(qtexto(atual.observacoes)));
  layout->addLayout(formulario, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botao_cancelar = new QPushButton(QString::fromUtf8("&Cancelar"));
  botao_salvar = new QPushButton(QString::fromUtf8("&Salvar edição"));
  // Enter in the category line therefore saves, while in the two multi-line fields it starts a new
  // line.
  botao_salvar->setDefault(true);
  botoes->addWidget(botao_cancelar);
  botoes->addWidget(botao_salvar);
  layout->addLayout(botoes);
  connect(botao_cancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(botao_salvar, &QPushButton::clicked, this, [this] {
    // A refusal leaves the dialog open with the text intact, so the researcher can try again.
    if (ao_salvar_(valores())) accept();
  });
}

// The texts go out as typed, without trimming, in the order of SugestaoIA's fields.
SugestaoIA EdicaoSugestaoIA::valores() const {
  return {texto_std(categoria->text()), texto_std(justificativa->toPlainText()), texto_std(observacoes->toPlainText())};
}

}  // namespace corvela
