#pragma once
// Qt's own Brazilian Portuguese texts (file dialogs, standard buttons,
// context menus) and the pt_BR locale for numbers and dates.
class QCoreApplication;

namespace corvela {

// Sets the default locale to pt_BR and installs Qt's translation of its own
// texts; false when the translation file is missing (the texts stay in English).
bool instalar_traducao_qt(QCoreApplication& app);

}  // namespace corvela
