#pragma once
// Scripted dialogs for UI tests: every box and chooser is recorded (kind,
// title, text) and answered from queues filled by the test. An empty queue
// answers like a cancelled dialog.
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "dialogs/dialogos.h"

namespace corvela::teste_ui {

struct Caixa {
  QString tipo;  // "info", "aviso", "erro", "sim_nao", "sim_nao_cancelar", "ok_cancelar", "abrir_arquivo", ...
  QString titulo;
  QString texto;
};

class DialogosRoteiro : public Dialogos {
 public:
  // Installs a fresh script as the application's dialogs and returns it.
  static std::shared_ptr<DialogosRoteiro> instalar();

  std::vector<Caixa> caixas;
  std::deque<bool> respostas_sim_nao;
  std::deque<RespostaSimNao> respostas_sim_nao_cancelar;
  std::deque<bool> respostas_ok_cancelar;
  std::deque<int> respostas_escolher;  // indexes of the named buttons; empty closes the box (the last one)
  QStringList ultimos_botoes;          // the named buttons the last choice offered
  std::deque<QString> caminhos;        // answers of the file and folder choosers, in order
  QString ultimo_filtro_salvar;        // the file types the last save chooser offered
  // Answers of the CSV preview; an empty queue imports as detected (the one
  // dialog an empty queue does not cancel, so that imports work unscripted).
  std::deque<std::optional<OpcoesLeituraCsv>> respostas_previa_csv;

  // The last box of a kind, or an empty record.
  Caixa ultima(const QString& tipo = {}) const;
  int quantas(const QString& tipo) const;

  void info(QWidget*, const QString& titulo, const QString& texto) override;
  void aviso(QWidget*, const QString& titulo, const QString& texto) override;
  void erro(QWidget*, const QString& titulo, const QString& texto) override;
  bool sim_nao(QWidget*, const QString& titulo, const QString& texto) override;
  RespostaSimNao sim_nao_cancelar(QWidget*, const QString& titulo, const QString& texto) override;
  bool ok_cancelar(QWidget*, const QString& titulo, const QString& texto) override;
  int escolher(QWidget*, const QString& titulo, const QString& texto, const QStringList& botoes) override;
  QString abrir_arquivo(QWidget*, const QString& titulo, const QString& filtro) override;
  QString salvar_arquivo(QWidget*, const QString& titulo, const QString& sugestao, const QString& filtro) override;
  QString escolher_pasta(QWidget*, const QString& titulo, const QString& inicial) override;
  std::optional<OpcoesLeituraCsv> previa_csv(QWidget*, const QString& arquivo) override;

 private:
  QString proximo_caminho();
};

}  // namespace corvela::teste_ui
