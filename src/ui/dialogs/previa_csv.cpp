/*
 * Previews a delimited text file and lets the user correct how it is read before importing. The
 * constructor reads once to detect the format, puts the result in the boxes and then calls
 * recarregar(), which runs again whenever the separator or encoding changes. After the dialog is
 * accepted, escolha() turns the boxes into import options by comparing them with the detected
 * format. leitura_confirmada() is the entry point that decides from the extension whether a
 * preview is needed at all.
 */
#include "dialogs/previa_csv.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/celula.h"
#include "common/unicode.h"
#include "components/estilo.h"
#include "components/tabela.h"
#include "dialogs/dialogos.h"
#include "platform/csv.h"

namespace corvela {

namespace {

constexpr char kSeparadores[] = {',', ';', '\t', '|'};
const std::string_view kCodificacoes[] = {CODIFICACAO_UTF8, CODIFICACAO_UTF8_BOM, CODIFICACAO_WINDOWS_1252};

QComboBox* combo(QFormLayout* form, const QString& rotulo) {
  auto* c = new QComboBox;
  c->setAccessibleName(rotulo);
  form->addRow(rotulo, c);
  return c;
}

}  // namespace

PreviaCsv::PreviaCsv(QWidget* pai, std::filesystem::path arquivo) : QDialog(pai), arquivo_(std::move(arquivo)) {
  setWindowTitle(QString::fromUtf8("Prévia da importação"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(qtexto(arquivo_.filename().string())));
  auto* form = new QFormLayout;
  separador = combo(form, QString::fromUtf8("Separador"));
  // The name is for reading; the character itself travels as item data, which findData() and the
  // later readings use.
  for (char s : kSeparadores) separador->addItem(qtexto(nome_do_separador(s)), QChar(s));
  codificacao = combo(form, QString::fromUtf8("Codificação"));
  for (auto c : kCodificacoes) codificacao->addItem(qtexto(std::string(c)));
  coluna_texto = combo(form, QString::fromUtf8("Coluna de texto"));
  layout->addLayout(form);
  resumo = new QLabel;
  resumo->setWordWrap(true);
  layout->addWidget(resumo);
  linhas = criar_tabela(nullptr, {});
  linhas->setAccessibleName(QString::fromUtf8("Primeiras linhas do arquivo"));
  layout->addWidget(linhas, 1);
  auto* botoes = new QDialogButtonBox;
  botao_importar = botoes->addButton(QString::fromUtf8("&Importar"), QDialogButtonBox::AcceptRole);
  botoes->addButton(QString::fromUtf8("&Cancelar"), QDialogButtonBox::RejectRole);
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(botoes);
  resize(900, 560);

  // The first reading detects; the researcher's changes then impose.
  try {
    // No options are passed, so the reader chooses the format itself. If this throws, detectado_
    // keeps its initial value and the recarregar() call below tries again, showing any failure in
    // the dialog.
    detectado_ = previa_do_csv(arquivo_).formato;
  } catch (const std::exception&) {
  }
  carregando_ = true;
  separador->setCurrentIndex(separador->findData(QChar(detectado_.separador)));
  codificacao->setCurrentText(qtexto(detectado_.codificacao));
  carregando_ = false;
  // Connected once the detected values are in place, so setting them starts no reading. The text
  // column has no connection because it does not alter the preview.
  connect(separador, &QComboBox::currentIndexChanged, this, [this] { recarregar(); });
  connect(codificacao, &QComboBox::currentIndexChanged, this, [this] { recarregar(); });
  recarregar();
}

// A value equal to the detected one is left out. If ';' was detected and the box still shows ';',
// no separator is imposed; choosing ',' imposes it, and going back to ';' removes it again.
OpcoesLeituraCsv PreviaCsv::escolha() const {
  OpcoesLeituraCsv o;
  const char sep = separador->currentData().toChar().toLatin1();
  if (sep != detectado_.separador) o.separador = sep;
  if (const std::string cod = texto_std(codificacao->currentText()); cod != detectado_.codificacao) o.codificacao = cod;
  // The box is empty after a failed reading, and then no column is named.
  if (coluna_texto->count() > 0) o.coluna_texto = texto_std(coluna_texto->currentText());
  return o;
}

void PreviaCsv::recarregar() {
  if (carregando_) return;
  // Both values are imposed even where they match the detection, so the rows shown follow the
  // boxes exactly.
  OpcoesLeituraCsv imposto{separador->currentData().toChar().toLatin1(), texto_std(codificacao->currentText()), {}};
  // Kept before clear() erases it, so the chosen column survives a change of separator or encoding
  // if the new reading has a column of the same name.
  const QString anterior = coluna_texto->currentText();
  coluna_texto->clear();
  try {
    CsvLido lido = previa_do_csv(arquivo_, imposto);
    const RecordTable& t = lido.tabela;
    QStringList nomes;
    for (const auto& n : t.column_names()) nomes << qtexto(n);
    definir_colunas(linhas, nomes);
    linhas->setRowCount(static_cast<int>(t.rows()));
    for (size_t i = 0; i < t.rows(); ++i)
      for (size_t c = 0; c < t.cols(); ++c)
        linhas->setItem(static_cast<int>(i), static_cast<int>(c), new QTableWidgetItem(qtexto(_texto(t.at(i, c)))));
    coluna_texto->addItems(nomes);
    // The text column a name suggests (or the one chosen before) starts selected.
    int sugerida = nomes.indexOf(anterior);
    // With columns "id" and "Texto_Completo" and no earlier choice to keep, the search starts at
    // -1 and stops at 1, since the folded name begins with "texto". With no match it stays -1 and
    // the first column is taken.
    for (int i = 0; sugerida < 0 && i < nomes.size(); ++i)
      if (casefold(texto_std(nomes[i])).starts_with("texto")) sugerida = i;
    coluna_texto->setCurrentIndex(std::max(sugerida, 0));
    resumo->setText(QString::fromUtf8("Separador: %1 · codificação: %2 · %3 colunas · primeiras %4 linhas")
                        .arg(separador->currentText(), codificacao->currentText())
                        .arg(t.cols())
                        .arg(t.rows()));
    botao_importar->setEnabled(true);
  } catch (const std::exception& e) {
    // The old rows would not match the settings now shown, so they go and importing is blocked.
    // Another separator or encoding triggers a new reading, which can enable the button again.
    definir_colunas(linhas, {});
    linhas->setRowCount(0);
    resumo->setText(QString::fromUtf8("⚠ ") + qtexto(e.what()));
    botao_importar->setEnabled(false);
  }
}

// Folding the case lets DADOS.CSV count as ".csv". Other extensions return default options rather
// than nullopt, so the caller can tell "nothing to ask" from "cancelled".
std::optional<OpcoesLeituraCsv> leitura_confirmada(QWidget* pai, const QString& caminho) {
  const std::string extensao = casefold(std::filesystem::path(texto_std(caminho)).extension().string());
  if (extensao != ".csv" && extensao != ".txt") return OpcoesLeituraCsv{};
  return dialogos().previa_csv(pai, caminho);
}

}  // namespace corvela
