#pragma once
// The multi-line box in which a screen reports progress and results.
class QPlainTextEdit;
class QWidget;

namespace corvela {

inline constexpr const char* TEXTO_CAIXA_RESULTADO = "Os resultados da etapa aparecerão aqui.";

// About 100 px high, full width; added to the end of the parent's layout when it has one.
QPlainTextEdit* caixa_resultado(QWidget* parent);

}  // namespace corvela
