/*
 * Builds the dialog that collects the name, description, researcher and storage folder of a new
 * project. It creates nothing itself: the create button emits criar_pedido, and the launcher reads
 * the public fields, creates the project and closes the form on success. Because the button does
 * not close the dialog, a failed attempt keeps what was typed.
 */
#include "project_manager/formulario_criacao.h"

#include <QDir>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/estilo.h"
#include "dialogs/dialogos.h"

namespace corvela {

FormularioCriacao::FormularioCriacao(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("Criar novo projeto"));
  resize(620, 430);
  setMinimumSize(540, 390);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo_titulo(QString::fromUtf8("Criar novo projeto"), 16));
  auto* campos = new QFormLayout;
  nome = new QLineEdit;
  nome->setObjectName("nome");
  nome->setPlaceholderText(QString::fromUtf8("Ex.: Corpus de comentários"));
  descricao = new QPlainTextEdit;
  descricao->setObjectName("descricao");
  // Room for three lines of text plus 14 pixels: a line spacing of 17 gives 17 * 3 + 14 = 65.
  descricao->setFixedHeight(QFontMetrics(descricao->font()).lineSpacing() * 3 + 14);
  pesquisador = new QLineEdit;
  pesquisador->setObjectName("pesquisador");
  // Starts at the user's home folder, so the form has a usable location even if none is chosen.
  local = new QLineEdit(QDir::homePath());
  local->setObjectName("local");
  // Its row holds a layout, which the form cannot make the label's buddy.
  local->setAccessibleName(QString::fromUtf8("Local de armazenamento"));
  auto* escolher = new QPushButton(QString::fromUtf8("&Escolher..."));
  auto* linha_local = new QHBoxLayout;
  linha_local->addWidget(local, 1);
  linha_local->addWidget(escolher);
  campos->addRow(QString::fromUtf8("Nome do projeto"), nome);
  campos->addRow(QString::fromUtf8("Descrição (opcional)"), descricao);
  campos->addRow(QString::fromUtf8("Pesquisador (opcional)"), pesquisador);
  campos->addRow(QString::fromUtf8("Local de armazenamento"), linha_local);
  layout->addLayout(campos);
  layout->addStretch();

  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  auto* cancelar = new QPushButton(QString::fromUtf8("C&ancelar"));
  auto* criar = new QPushButton(QString::fromUtf8("&Criar projeto"));
  // As the default button, it is also pressed by Enter in the single-line fields.
  criar->setDefault(true);
  rodape->addWidget(cancelar);
  rodape->addWidget(criar);
  layout->addLayout(rodape);

  connect(escolher, &QPushButton::clicked, this, [this] {
    const QString pasta =
        dialogos().escolher_pasta(this, QString::fromUtf8("Escolha onde guardar o projeto"), local->text());
    // An empty result means no choice was made, and the path already in the field is kept.
    if (!pasta.isEmpty()) local->setText(pasta);
  });
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(criar, &QPushButton::clicked, this, &FormularioCriacao::criar_pedido);
}

}  // namespace corvela
