#pragma once
// Moving between the launcher and the main window in UI tests.
#include <QPointer>
#include <QtTest>

#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "project_manager/project_manager_app.h"

namespace corvela::teste_ui {

// Returns to the launcher through "Trocar projeto" and waits for the main window to go.
inline void voltar(ProjectManagerApp& launcher, DialogosRoteiro& roteiro) {
  QPointer<CorvelaLabApp> janela = launcher.janela_principal();
  QVERIFY(janela);
  roteiro.respostas_sim_nao.push_back(true);
  janela->trocar_projeto();
  QTRY_VERIFY(!janela);
}

}  // namespace corvela::teste_ui
