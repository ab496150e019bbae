/*
 * Compares two texts token by token and renders the outcome as HTML that a table delegate paints.
 * Each text is split into tokens, the comparison flags which tokens both texts share, and the
 * unflagged runs are wrapped in markup. The flags are matched to tokens by position, so both steps
 * must use the same token lists. The delegate takes its HTML from the cell's own role and leaves
 * cells without it to the base class.
 */
#include "components/diferenca_texto.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <vector>

namespace corvela {

namespace {

// Beyond this many token pairs the comparison keeps to the common start and end.
constexpr size_t LIMITE_COMPARACAO = 400'000;

// The three alternatives cover every kind of character, so joining the tokens gives the text back,
// spaces included. "Olá, mundo" becomes "Olá", ",", " ", "mundo"; the Unicode option is what keeps
// "á" inside the word.
QStringList palavras(const QString& texto) {
  static const QRegularExpression pedaco(QStringLiteral("\\s+|\\w+|[^\\w\\s]+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  QStringList lista;
  for (auto it = pedaco.globalMatch(texto); it.hasNext();) lista << it.next().captured();
  return lista;
}

// For each token of `a` and of `b`, whether it is kept in the other text (longest common subsequence).
std::pair<std::vector<bool>, std::vector<bool>> mantidos(const QStringList& a, const QStringList& b) {
  const size_t n = static_cast<size_t>(a.size()), m = static_cast<size_t>(b.size());
  std::vector<bool> em_a(n, false), em_b(m, false);
  size_t inicio = 0;
  while (inicio < n && inicio < m && a[static_cast<qsizetype>(inicio)] == b[static_cast<qsizetype>(inicio)])
    em_a[inicio] = em_b[inicio] = true, ++inicio;
  size_t fim_a = n, fim_b = m;
  // Stopping at inicio keeps a token from being matched twice: with "a a" against "a", the start
  // already used the single "a" of the second text.
  while (fim_a > inicio && fim_b > inicio &&
         a[static_cast<qsizetype>(fim_a - 1)] == b[static_cast<qsizetype>(fim_b - 1)])
    em_a[--fim_a] = em_b[--fim_b] = true;
  const size_t la = fim_a - inicio, lb = fim_b - inicio;
  // Above the limit the table is not built and the whole middle stays marked as changed: 700 by
  // 600 tokens make 420,000 pairs.
  if (la == 0 || lb == 0 || la * lb > LIMITE_COMPARACAO) return {em_a, em_b};
  // t[i][j] is the length of the longest common subsequence of the middles from i and j onwards.
  // It is filled backwards because a cell needs its lower and right neighbours; the extra row and
  // column of zeros end the recursion.
  std::vector<std::vector<uint32_t>> t(la + 1, std::vector<uint32_t>(lb + 1, 0));
  for (size_t i = la; i-- > 0;)
    for (size_t j = lb; j-- > 0;)
      t[i][j] = a[static_cast<qsizetype>(inicio + i)] == b[static_cast<qsizetype>(inicio + j)]
                    ? t[i + 1][j + 1] + 1
                    : std::max(t[i + 1][j], t[i][j + 1]);
  // Walks the table forwards, skipping the token whose loss keeps the longer match; on a tie the
  // token of `a` is skipped.
  for (size_t i = 0, j = 0; i < la && j < lb;) {
    if (a[static_cast<qsizetype>(inicio + i)] == b[static_cast<qsizetype>(inicio + j)]) {
      em_a[inicio + i++] = true;
      em_b[inicio + j++] = true;
    } else if (t[i + 1][j] >= t[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return {em_a, em_b};
}

// Neighbouring changed tokens share one element, since markup is written only when the state
// flips. Tokens are escaped so that a "<" in the text is not read as a tag.
QString marcado(const QStringList& tokens, const std::vector<bool>& mantido, const char* abre, const char* fecha) {
  QString html;
  bool dentro = false;
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    const bool mudou = !mantido[static_cast<size_t>(i)];
    if (mudou != dentro) html += QString::fromUtf8(mudou ? abre : fecha);
    dentro = mudou;
    html += tokens[i].toHtmlEscaped();
  }
  if (dentro) html += QString::fromUtf8(fecha);
  return html;
}

}  // namespace

DiferencaTexto marcar_diferenca(const QString& antigo, const QString& novo) {
  const QStringList a = palavras(antigo), b = palavras(novo);
  const auto [em_a, em_b] = mantidos(a, b);
  // Fixed dark text on the marks keeps them legible on a dark desktop too.
  return {marcado(a, em_a, "<s class=\"removido\" style=\"background:#f4c7c3;color:#5a1010\">", "</s>"),
          marcado(b, em_b, "<b class=\"incluido\" style=\"background:#c8e6c9;color:#0d3b12\">", "</b>")};
}

void DelegadoRealce::paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
  const QString html = indice.data(PAPEL_REALCE).toString();
  if (html.isEmpty()) {
    QStyledItemDelegate::paint(pintor, opcao, indice);
    return;
  }
  QStyleOptionViewItem o = opcao;
  initStyleOption(&o, indice);
  // With the text emptied, the style still draws the background and selection, and the plain text
  // does not show under the rich text.
  o.text.clear();
  QStyle* estilo = o.widget ? o.widget->style() : QApplication::style();
  estilo->drawControl(QStyle::CE_ItemViewItem, &o, pintor, o.widget);
  QTextDocument documento;
  documento.setDefaultFont(o.font);
  documento.setDocumentMargin(2);
  QString linha = html;
  linha.replace(QChar('\n'), QChar(' '));
  documento.setHtml(linha);
  QAbstractTextDocumentLayout::PaintContext contexto;
  // This is the default text colour; spans with their own inline colour keep it, even in a
  // selected row.
  contexto.palette.setColor(
      QPalette::Text, o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  const QRect area = estilo->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget);
  pintor->save();
  pintor->translate(area.left(), area.top() + (area.height() - documento.size().height()) / 2);
  pintor->setClipRect(area.translated(-area.topLeft()));
  contexto.clip = area.translated(-area.topLeft());
  documento.documentLayout()->draw(pintor, contexto);
  pintor->restore();
}

}  // namespace corvela
