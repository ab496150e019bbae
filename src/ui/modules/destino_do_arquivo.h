#pragma once
// Where an export or a report is written: the save dialog, starting in the
// project's own folder for that kind of file.
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace corvela {

class ProjectStore;

struct PedidoDestino {
  QString titulo;
  std::string pasta;  // project folder the dialog starts in ("exports", "reports")
  std::string nome_sugerido;
  std::string extensao;  // added when the chosen name has none
  QString filtro;
};

// "Exportar tabela" of a result table, as CSV or XLSX, in the project's exports.
PedidoDestino pedido_de_tabela(std::string nome_sugerido);

// The chosen file, or absent when the dialog was cancelled.
std::optional<std::filesystem::path> escolher_destino(QWidget* pai, const ProjectStore* projeto,
                                                      const PedidoDestino& pedido);

}  // namespace corvela
