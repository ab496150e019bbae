/*
 * Picks an Alt+letter for a button from the letters its window still has free. The texts of the
 * other reachable widgets are collected, their mnemonics reduced to a set of upper-case
 * characters, and the button's own text is searched for the first character outside that set. The
 * result holds only for the widgets visible at that moment, so the choice has to be repeated when
 * the screen changes.
 */
#include "components/tecla_livre.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>

namespace corvela {

namespace {

// The Alt+letter keys the window's reachable widgets other than `fora` answer to.
QSet<QChar> teclas_usadas(const QWidget* janela, const QWidget* fora) {
  const QStringList textos = textos_com_mnemonico(janela, fora);
  QSet<QChar> usadas;
  // Texts without a mnemonic give an empty sequence and are skipped. Upper case makes "&f" and
  // "&F" count as the same key.
  for (const QString& texto : textos)
    if (const QKeySequence tecla = QKeySequence::mnemonic(texto); !tecla.isEmpty())
      usadas.insert(QChar(tecla[0].key()).toUpper());
  return usadas;
}

}  // namespace

QStringList textos_com_mnemonico(const QWidget* janela, const QWidget* fora) {
  QStringList textos;
  for (const QWidget* w : janela->findChildren<QWidget*>()) {
    // isVisibleTo asks whether the widget would show if the window did, so this also works before
    // the window is on screen.
    if (w == fora || !w->isVisibleTo(janela)) continue;
    if (const auto* botao = qobject_cast<const QAbstractButton*>(w)) textos << botao->text();
    // A label's mnemonic only moves focus to its buddy, so a label without one takes no key.
    if (const auto* rotulo = qobject_cast<const QLabel*>(w); rotulo && rotulo->buddy()) textos << rotulo->text();
    if (const auto* grupo = qobject_cast<const QGroupBox*>(w)) textos << grupo->title();
    if (const auto* abas = qobject_cast<const QTabBar*>(w))
      for (int i = 0; i < abas->count(); ++i) textos << abas->tabText(i);
    if (const auto* menus = qobject_cast<const QMenuBar*>(w))
      for (const QAction* menu : menus->actions()) textos << menu->text();
  }
  return textos;
}

void dar_tecla_livre(QAbstractButton* botao) {
  // The old marker is dropped first, so repeated calls do not pile up. If F is taken, "&Fechar"
  // becomes "F&echar"; with no free character the text stays unmarked.
  QString texto = botao->text().remove(QChar('&'));
  const QSet<QChar> usadas = teclas_usadas(botao->window(), botao);
  for (qsizetype i = 0; i < texto.size(); ++i)
    if (texto[i].isLetterOrNumber() && !usadas.contains(texto[i].toUpper())) {
      texto.insert(i, QChar('&'));
      break;
    }
  botao->setText(texto);
}

}  // namespace corvela
