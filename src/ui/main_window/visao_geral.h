#pragma once
// The overview panel of the main window: what the application is for and the
// seven stages of the research flow.
class QWidget;

namespace corvela {

QWidget* criar_visao_geral(QWidget* parent);

}  // namespace corvela
