#pragma once
// Checking the pictures that the capture tests save, and the dark desktop
// palette every screen is also captured in.
#include <QPalette>
#include <QSize>
#include <filesystem>

namespace corvela::teste_ui {

// Fails the running Qt test unless the file is an image at least this large
// with more than one colour (a blank picture has a single colour).
void conferir_imagem(const std::filesystem::path& arquivo, QSize minimo);

// A dark desktop palette: every text must keep its contrast on it.
QPalette paleta_escura();

}  // namespace corvela::teste_ui
