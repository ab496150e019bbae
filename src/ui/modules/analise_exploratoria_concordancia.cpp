/*
 * Adds to the sortable result table a pane that spells out the whole comment behind the current
 * line, and a button that jumps to that comment in its dataset. A row change in the view goes
 * through linha_escolhida(), which turns the view's row into a line of the stored result; that
 * line then indexes both the result table and posicoes. The base class calls resultado_mostrado()
 * after each result it shows, previews included, so pane and button start afresh every time.
 */
#include "modules/analise_exploratoria_concordancia.h"

#include <QItemSelectionModel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include "common/celula.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "modules/analise_exploratoria.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_concordancia.h"

namespace corvela {

namespace {

constexpr int COLUNA_ESQUERDA = 2;  // record_id, video_id, esquerda, termo, direita

// A left context too long for its column loses its far end, not the words next to the node.
class ContextoEsquerdo : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    opcao->textElideMode = Qt::ElideLeft;
  }
};

// A column the result lacks reads as empty text, so its label in the pane is simply followed by
// nothing.
std::string celula(const RecordTable& t, size_t linha, const char* coluna) {
  return t.has_column(coluna) ? _texto(t.at(linha, coluna)) : std::string();
}

}  // namespace

// The base constructor has already built the layout and tabela, which this body extends. The 5
// keeps the first five columns visible; later ones are hidden but still feed the comment pane.
AbaConcordancia::AbaConcordancia(AnaliseExploratoria* tela, Trabalho trabalho, Exportavel exportavel)
    : AbaLeitura(tela, "concordância", OPCOES_KWIC(), "&Buscar concordância", 5, std::move(trabalho),
                 std::move(exportavel)) {
  comentario = new QPlainTextEdit;
  comentario->setReadOnly(true);
  comentario->setPlaceholderText(QString::fromUtf8("Clique numa linha para ler o comentário inteiro."));
  comentario->setAccessibleName(QString::fromUtf8("Comentário da linha escolhida"));
  comentario->setMaximumHeight(120);
  layout()->addWidget(comentario);
  botao_ir = new QPushButton(QString::fromUtf8("&Ir para o comentário"));
  botao_ir->setEnabled(false);
  connect(botao_ir, &QPushButton::clicked, this, [this] { ir_para_comentario(); });
  layout()->addWidget(botao_ir);
  layout()->setAlignment(botao_ir, Qt::AlignLeft);
  // The view does not own its delegates, hence tabela as the parent.
  tabela->setItemDelegateForColumn(COLUNA_ESQUERDA, new ContextoEsquerdo(tabela));
  // The view keeps its selection model across results: one connection serves them all.
  connect(tabela->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostrar_comentario(); });
}

void AbaConcordancia::resultado_mostrado() {
  comentario->clear();
  botao_ir->setEnabled(false);
}

std::optional<size_t> AbaConcordancia::linha_escolhida() const {
  const QModelIndex atual = tabela->currentIndex();
  // The current index belongs to the sorted view, so its row must be translated before it can
  // index the result.
  return atual.isValid() ? linha_do_resultado(atual.row()) : std::nullopt;
}

void AbaConcordancia::mostrar_comentario() {
  const auto linha = linha_escolhida();
  if (!linha) return;
  const RecordTable& t = resultado().tabela;
  // The text column comes from the run's recorded parameters, not from the field, which may have
  // been edited since.
  const std::string texto_coluna = _texto(resultado().parametros.get("coluna"));
  // All values go into one arg() call, so a "%1" inside a comment is not taken for a placeholder.
  comentario->setPlainText(QString::fromUtf8("Vídeo: %1 · Autor: %2 · Data: %3 · Curtidas: %4\n\n%5")
                               .arg(qtexto(celula(t, *linha, "video_id")), qtexto(celula(t, *linha, "autor")),
                                    qtexto(celula(t, *linha, "data_publicacao")), qtexto(celula(t, *linha, "curtidas")),
                                    qtexto(celula(t, *linha, texto_coluna.c_str()))));
  botao_ir->setEnabled(fonte().dataset_id.has_value());
}

void AbaConcordancia::ir_para_comentario() {
  const auto linha = linha_escolhida();
  if (!linha || !fonte().dataset_id) return;
  const auto& projeto = tela()->projeto_aberto();
  // Positions count rows of the dataset that was read; in another one they would select an
  // unrelated comment.
  if (!projeto || projeto->active_dataset_id() != *fonte().dataset_id) {
    dialogos().info(window(), QString::fromUtf8("Ir para o comentário"),
                    QString::fromUtf8("O comentário está num dataset que não é o ativo; ative-o para vê-lo no "
                                      "navegador."));
    return;
  }
  tela()->ir_para_registro(static_cast<int64_t>(resultado().posicoes.at(*linha)),
                           qtexto(celula(resultado().tabela, *linha, "record_id")));
}

}  // namespace corvela
