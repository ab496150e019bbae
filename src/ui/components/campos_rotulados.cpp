/*
 * Builds captioned line edits and turns typed text into a 64-bit integer, or throws an error
 * naming the field.
 */
#include "components/campos_rotulados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <charconv>

#include "common/errors.h"
#include "common/unicode.h"

namespace corvela {

QLineEdit* campo_rotulado(QHBoxLayout* linha, const QString& rotulo, const QString& valor) {
  auto* nome = new QLabel(rotulo);
  auto* campo = new QLineEdit(valor);
  nome->setBuddy(campo);
  campo->setAccessibleName(rotulo);
  linha->addWidget(nome);
  linha->addWidget(campo);
  return campo;
}

int64_t inteiro_do_campo(const std::string& texto, const std::string& campo) {
  std::string limpo = aparar(texto);
  // std::from_chars takes a minus sign but not a plus, so "+7" is parsed as "7".
  if (!limpo.empty() && limpo.front() == '+') limpo.erase(0, 1);
  int64_t valor = 0;
  const char* fim = limpo.data() + limpo.size();
  auto [ptr, erro] = std::from_chars(limpo.data(), fim, valor);
  // Requiring ptr at the end rejects "12a" instead of returning 12; a number beyond int64_t sets
  // erro.
  if (limpo.empty() || erro != std::errc() || ptr != fim)
    throw ValueError("O campo " + campo + " deve conter um número inteiro.");
  return valor;
}

}  // namespace corvela
