#include "mnemonicos.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>

namespace corvela::teste_ui {

namespace {

// The texts of `janela`'s reachable widgets that carry a mnemonic.
QStringList textos_com_mnemonico(const QWidget* janela) {
  QStringList textos;
  for (const QWidget* w : janela->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(janela)) continue;
    if (const auto* botao = qobject_cast<const QAbstractButton*>(w)) textos << botao->text();
    if (const auto* rotulo = qobject_cast<const QLabel*>(w); rotulo && rotulo->buddy()) textos << rotulo->text();
    if (const auto* grupo = qobject_cast<const QGroupBox*>(w)) textos << grupo->title();
    if (const auto* abas = qobject_cast<const QTabBar*>(w))
      for (int i = 0; i < abas->count(); ++i) textos << abas->tabText(i);
    if (const auto* menus = qobject_cast<const QMenuBar*>(w))
      for (const QAction* menu : menus->actions()) textos << menu->text();
  }
  return textos;
}

}  // namespace

QStringList mnemonicos_repetidos(const QWidget* janela) {
  QMap<QString, QStringList> por_tecla;
  for (const QString& texto : textos_com_mnemonico(janela))
    if (const QKeySequence tecla = QKeySequence::mnemonic(texto); !tecla.isEmpty())
      por_tecla[tecla.toString()] << QString(texto).remove('&');
  QStringList repetidos;
  for (auto it = por_tecla.cbegin(); it != por_tecla.cend(); ++it)
    if (it.value().size() > 1) repetidos << it.key() + ": " + it.value().join(", ");
  return repetidos;
}

QStringList botoes_sem_mnemonico(const QWidget* janela, const QWidget* raiz) {
  QString usadas;
  for (const QString& texto : textos_com_mnemonico(janela))
    if (const QKeySequence tecla = QKeySequence::mnemonic(texto); !tecla.isEmpty())
      usadas += QChar(tecla[0].key()).toUpper();
  QStringList visiveis;
  for (const QAbstractButton* botao : raiz->findChildren<QAbstractButton*>())
    if ((qobject_cast<const QPushButton*>(botao) || qobject_cast<const QToolButton*>(botao)) &&
        botao->isVisibleTo(raiz) && !botao->text().isEmpty())
      visiveis << botao->text();
  QStringList sem;
  for (const QString& texto : visiveis) {
    if (!QKeySequence::mnemonic(texto).isEmpty() || visiveis.count(texto) > 1) continue;
    const bool livre = std::any_of(texto.begin(), texto.end(), [&usadas](QChar c) {
      return c.isLetterOrNumber() && !usadas.contains(c.toUpper());
    });
    if (livre) sem << texto;
  }
  return sem;
}

}  // namespace corvela::teste_ui
