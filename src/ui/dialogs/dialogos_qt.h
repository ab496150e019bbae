/*
 * Declares the Qt implementation of the dialogs interface, which is in use unless another set is
 * installed.
 */
#pragma once
// The desktop's own message boxes and file choosers.
#include "dialogs/dialogos.h"

namespace corvela {

// Holds no state of its own, so a fresh instance can replace another at any time.
class DialogosQt : public Dialogos {
 public:
  void info(QWidget* pai, const QString& titulo, const QString& texto) override;
  void aviso(QWidget* pai, const QString& titulo, const QString& texto) override;
  void erro(QWidget* pai, const QString& titulo, const QString& texto) override;
  bool sim_nao(QWidget* pai, const QString& titulo, const QString& texto) override;
  RespostaSimNao sim_nao_cancelar(QWidget* pai, const QString& titulo, const QString& texto) override;
  bool ok_cancelar(QWidget* pai, const QString& titulo, const QString& texto) override;
  int escolher(QWidget* pai, const QString& titulo, const QString& texto, const QStringList& botoes) override;
  QString abrir_arquivo(QWidget* pai, const QString& titulo, const QString& filtro) override;
  QString salvar_arquivo(QWidget* pai, const QString& titulo, const QString& sugestao, const QString& filtro) override;
  // The default for `inicial` is declared only in Dialogos. A call through that interface may
  // leave it out; a call on a DialogosQt object must pass it.
  QString escolher_pasta(QWidget* pai, const QString& titulo, const QString& inicial) override;
  std::optional<OpcoesLeituraCsv> previa_csv(QWidget* pai, const QString& arquivo) override;
};

}  // namespace corvela
