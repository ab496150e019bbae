#pragma once
// Moving between the launcher and the main window in UI tests, and keeping
// the main window busy with a real stage run.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>

#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/ensaio_metodologico.h"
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

// Starts the methodological test without a YouTube key. Its failure comes back
// through the event loop, so the screen stays busy until the test lets events run.
inline ModuloBase* ocupar_com_ensaio(CorvelaLabApp& janela) {
  ::unsetenv("YOUTUBE_API_KEY");
  janela.mostrar("EnsaioMetodologico");
  auto* ensaio = static_cast<EnsaioMetodologico*>(janela.instancia("EnsaioMetodologico"));
  ensaio->video_id->setText("abc123def45");
  ensaio->botao_executar->click();
  return ensaio;
}

}  // namespace corvela::teste_ui
