/*
 * Checks the keyboard mnemonics of a window in two ways: keys claimed by more than one text, and
 * buttons left without a key although one was free. Both start from textos_com_mnemonico(), so
 * they judge the same set of texts.
 */
#include "mnemonicos.h"

#include "components/tecla_livre.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QMap>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace corvela::teste_ui {

QStringList mnemonicos_repetidos(const QWidget* janela) {
  // QMap keeps its keys sorted, so the report's order is stable.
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
    // A text shown on several buttons is skipped, since one key could not tell them apart.
    if (!QKeySequence::mnemonic(texto).isEmpty() || visiveis.count(texto) > 1) continue;
    const bool livre = std::any_of(texto.begin(), texto.end(), [&usadas](QChar c) {
      return c.isLetterOrNumber() && !usadas.contains(c.toUpper());
    });
    if (livre) sem << texto;
  }
  return sem;
}

}  // namespace corvela::teste_ui
