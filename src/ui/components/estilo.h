#pragma once
// Small look helpers shared by the windows. Colours come from the desktop's
// palette (light or dark); only the warning amber and the success green are fixed.
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace corvela {

inline constexpr const char* COR_AVISO = "#c77800";
inline constexpr const char* COR_SUCESSO = "#2e8b57";
// Buttons whose action rejects or deletes: white on red in either palette.
inline constexpr const char* ESTILO_BOTAO_VERMELHO =
    "QPushButton { background: #b3261e; color: white; border: none; border-radius: 4px; padding: 6px 12px; }"
    " QPushButton:disabled { background: #8c5a56; color: #e8e8e8; }";

QString qtexto(const std::string& texto);
std::string texto_std(const QString& texto);

// A bold label in `pontos` points.
QLabel* rotulo_titulo(const QString& texto, int pontos, QWidget* pai = nullptr);
// A label in the palette's muted (placeholder) colour.
QLabel* rotulo_discreto(const QString& texto, QWidget* pai = nullptr);
// logo.png of the resource folder scaled to `lado`, or a null pixmap when it is missing or unreadable.
QPixmap logo(int lado);

}  // namespace corvela
