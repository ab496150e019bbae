#pragma once
// Real projects for UI tests, created in the test program's temporary folder.
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "common/record_table.h"

class QWidget;
class QAbstractButton;
class QPushButton;

namespace corvela {
class ProjectStore;
}

namespace corvela::teste_ui {

// A new project named `nome` in a fresh folder.
std::shared_ptr<ProjectStore> criar_projeto(const std::string& nome);
// `n` comments over five videos (v0..v4); the first text is 600 characters long.
RecordTable corpus_de_teste(int n);
// A project whose active dataset holds corpus_de_teste(n).
std::shared_ptr<ProjectStore> projeto_com_registros(const std::string& nome, int n);
// Changes one stored record behind the store's back.
void adulterar_registro(const std::filesystem::path& banco);

// A button's text as shown: its mnemonic's "&" left out ("&&" shows one "&").
QString texto_visivel(const QAbstractButton* botao);
// The first button with this text (as shown) among the widget's descendants.
QPushButton* botao_com_texto(QWidget* raiz, const QString& texto);
// The text of a stage screen's status line.
QString status_de(const QWidget& tela);
// The first value of a query on the project's database, as text.
std::string consultar(const ProjectStore& projeto, const std::string& sql);
// A path as Qt text.
QString q(const std::filesystem::path& caminho);

}  // namespace corvela::teste_ui
