/*
 * Shows one table row in full in a panel beside the table. Activating a cell leads to mostrar,
 * which writes that field first and the others after it, taking each value from the cell's stored
 * text when there is one. Field names come from the header items and the stored names kept in
 * them. The panel borrows the table and reads it afresh on each call, so later changes to the
 * cells appear only when a record is opened again. A separate event filter gives the table its F2
 * key.
 */
#include "components/tabela_registro.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "components/estilo.h"

namespace corvela {

namespace {

// Event filter that runs a callback on a plain F2 press. The callback must not be empty, since
// calling an empty std::function throws.
class TeclaDeEdicao : public QObject {
 public:
  TeclaDeEdicao(QObject* pai, std::function<void()> editar) : QObject(pai), editar_(std::move(editar)) {}

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override {
    if (evento->type() == QEvent::KeyPress) {
      const auto* tecla = static_cast<QKeyEvent*>(evento);
      // F2 with Shift, Ctrl or another modifier goes on to the table as usual.
      if (tecla->key() == Qt::Key_F2 && tecla->modifiers() == Qt::NoModifier) {
        editar_();
        // Returning true consumes the key, so the table does not handle the same press as well.
        return true;
      }
    }
    return QObject::eventFilter(alvo, evento);
  }

 private:
  std::function<void()> editar_;
};

// The heading people read, with the stored name beside it when they differ.
QString nome_do_campo(const QTableWidget* tabela, int coluna) {
  const QTableWidgetItem* cabecalho = tabela->horizontalHeaderItem(coluna);
  // A column without a header item is named by its position counted from one: column 0 becomes
  // "1".
  if (!cabecalho) return QString::number(coluna + 1);
  const QString armazenado = cabecalho->data(Qt::UserRole).toString();
  // Case is ignored, so "Curtidas" over "curtidas" stays "Curtidas", while "data_publicacao" gives
  // "Data de publicação (data_publicacao)".
  if (armazenado.isEmpty() || armazenado.compare(cabecalho->text(), Qt::CaseInsensitive) == 0) return cabecalho->text();
  return QString::fromUtf8("%1 (%2)").arg(cabecalho->text(), armazenado);
}

}  // namespace

QString texto_inteiro(const QTableWidget* tabela, int linha, int coluna) {
  const QTableWidgetItem* item = tabela->item(linha, coluna);
  if (!item) return {};
  // The test is for a value being set, not for it being non-empty: a stored empty text is returned
  // as empty and does not fall back to the visible one.
  const QVariant inteiro = item->data(PAPEL_TEXTO_INTEIRO);
  return inteiro.isValid() ? inteiro.toString() : item->text();
}

PainelRegistro::PainelRegistro(QWidget* parent, QTableWidget* tabela) : QFrame(parent), tabela_(tabela) {
  setObjectName("painel_registro");
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(rotulo_titulo(QString::fromUtf8("Registro completo"), 11));
  texto_ = new QPlainTextEdit;
  texto_->setObjectName("texto_registro");
  texto_->setReadOnly(true);
  texto_->setAccessibleName(QString::fromUtf8("Registro completo"));
  layout->addWidget(texto_, 1);
  auto* fechar = new QPushButton(QString::fromUtf8("Fechar painel"));
  connect(fechar, &QPushButton::clicked, this, [this] {
    // Focus goes back to the table so that keyboard users can carry on from the row they were
    // reading.
    hide();
    tabela_->setFocus(Qt::OtherFocusReason);
  });
  layout->addWidget(fechar);
  setMinimumWidth(260);
  hide();
  connect(tabela_, &QTableWidget::activated, this, [this](const QModelIndex& indice) {
    if (indice.isValid()) mostrar(indice.row(), indice.column());
  });
}

void PainelRegistro::mostrar(int linha, int coluna) {
  // Positions outside the table are ignored, and the panel keeps its content and visibility.
  if (linha < 0 || linha >= tabela_->rowCount() || coluna < 0 || coluna >= tabela_->columnCount()) return;
  QString conteudo = nome_do_campo(tabela_, coluna) + QString::fromUtf8(":\n") + texto_inteiro(tabela_, linha, coluna);
  if (tabela_->columnCount() > 1) conteudo += QString::fromUtf8("\n\nOutros campos do registro\n");
  // Both arguments go into a single arg call, so a cell text that itself contains "%2" is not
  // treated as a placeholder.
  for (int outra = 0; outra < tabela_->columnCount(); ++outra)
    if (outra != coluna)
      conteudo +=
          QString::fromUtf8("\n%1: %2").arg(nome_do_campo(tabela_, outra), texto_inteiro(tabela_, linha, outra));
  texto_->setPlainText(conteudo);
  show();
}

PainelRegistro* com_painel_registro(QBoxLayout* layout, QTableWidget* tabela) {
  auto* lado_a_lado = new QHBoxLayout;
  auto* painel = new PainelRegistro(nullptr, tabela);
  // Stretch factors 3 and 1 give the table about three quarters of the width while the panel is
  // open; a hidden panel takes no room.
  lado_a_lado->addWidget(tabela, 3);
  lado_a_lado->addWidget(painel, 1);
  layout->addLayout(lado_a_lado);
  return painel;
}

void editar_com_f2(QTableWidget* tabela, std::function<void()> editar) {
  // The table is the filter's parent, so the filter and its callback live exactly as long as the
  // table.
  tabela->installEventFilter(new TeclaDeEdicao(tabela, std::move(editar)));
}

QString PainelRegistro::texto() const { return texto_->toPlainText(); }

}  // namespace corvela
