// The key fields of the AI configuration dialog: a stored key appears only
// masked, and entering the field makes room for a new one.
#include <QEvent>
#include <QLineEdit>

#include "components/estilo.h"
#include "config/config.h"
#include "dialogs/configuracao_ia.h"

namespace corvela {

QLineEdit* ConfiguracaoIAModal::campo_chave(SlotChave& slot, const std::string& provedor) {
  slot.campo = new QLineEdit;
  slot.campo->setObjectName(qtexto("chave_" + provedor));
  slot.campo->setEchoMode(QLineEdit::Password);
  slot.campo->setStyleSheet("lineedit-password-character: 8226;");  // "•"
  slot.campo->setPlaceholderText(QString::fromUtf8("Cole a chave somente se desejar configurar este provedor"));
  if (!slot.armazenada.empty()) {
    slot.campo->setEchoMode(QLineEdit::Normal);
    slot.campo->setText(qtexto(mascarar_chave_api(slot.armazenada)));
    slot.mascarada = true;
  }
  slot.campo->installEventFilter(this);
  return slot.campo;
}

bool ConfiguracaoIAModal::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn) {
    for (SlotChave* slot : {&gemini_, &openrouter_}) {
      if (objeto != slot->campo || !slot->mascarada) continue;
      // Entering the field makes room for a new key; the stored one is never shown.
      slot->campo->clear();
      slot->campo->setEchoMode(QLineEdit::Password);
      slot->mascarada = false;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

std::string ConfiguracaoIAModal::_valor_chave(const std::string& provedor) const {
  const SlotChave& slot = provedor == "OpenRouter" ? openrouter_ : gemini_;
  if (slot.mascarada) return slot.armazenada;
  return texto_std(slot.campo->text().trimmed());
}

}  // namespace corvela
