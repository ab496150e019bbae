#pragma once
// Small fields of the stage screens: a labelled line edit in a row, and the
// whole number a field holds.
#include <QString>
#include <cstdint>
#include <string>

class QHBoxLayout;
class QLineEdit;

namespace corvela {

// A label and its line edit added to `linha`; the label names the field for assistive technology.
QLineEdit* campo_rotulado(QHBoxLayout* linha, const QString& rotulo, const QString& valor);
// The field's text as a whole number (blanks around it and a leading sign allowed);
// ValueError naming `campo` otherwise.
int64_t inteiro_do_campo(const std::string& texto, const std::string& campo);

}  // namespace corvela
