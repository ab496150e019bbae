#pragma once
// The stage screens the main window can show: sidebar label, class name and
// how to build each one.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace corvela {

class ModuloBase;
class ProjectStore;

using FabricaTela = std::function<ModuloBase*(QWidget* parent, std::shared_ptr<ProjectStore> projeto)>;

struct EntradaBarraLateral {
  QString rotulo;
  QString classe;  // empty for the overview
  FabricaTela fabrica;
};

inline constexpr const char* VISAO_GERAL = "Visão geral";

// The sidebar entries, top to bottom.
const std::vector<EntradaBarraLateral>& entradas_barra_lateral();

}  // namespace corvela
