#pragma once
// Step-by-step instructions for obtaining a YouTube Data API v3 key.
#include <QString>

class QDialog;
class QWidget;

namespace corvela {

// Pages of the Google Cloud console opened by the dialog's buttons.
inline constexpr const char* URL_BIBLIOTECA_APIS =
    "https://console.cloud.google.com/apis/library/youtube.googleapis.com";
inline constexpr const char* URL_CREDENCIAIS = "https://console.cloud.google.com/apis/credentials";

QString texto_ajuda_api();
// Opens the window and returns at once; the window is modal and deletes itself on close.
QDialog* abrir_ajuda_api(QWidget* parent);

}  // namespace corvela
