#pragma once
// Who answers whom: the reply, mention or author-video network of the active
// dataset with its metrics, a drawing of it, and its export for network tools.
#include <QString>
#include <memory>
#include <optional>

#include "modules/modulo_base.h"
#include "services/redes/disposicao_rede.h"
#include "services/stage_actions/acao_redes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace corvela {

class DesenhoRede;

struct RedeDesenhada {
  RedeCalculada calculada;
  DisposicaoRede disposicao;
};

class Redes : public ModuloBase {
  Q_OBJECT

 public:
  Redes(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Calcular rede".
  void executar() override;
  // "Exportar rede (GEXF/GraphML/CSV)".
  void exportar();
  // "Salvar imagem (PNG)".
  void salvar_imagem();

  QComboBox* tipo = nullptr;
  QCheckBox* identificar = nullptr;
  QPushButton* botao_calcular = nullptr;
  QPushButton* botao_cancelar = nullptr;
  QTableWidget* tabela_metricas = nullptr;
  QTableWidget* tabela_principais = nullptr;
  QLabel* aviso_desenho = nullptr;
  DesenhoRede* desenho = nullptr;
  QPushButton* botao_png = nullptr;
  QPushButton* botao_exportar = nullptr;

 private:
  void montar_controles();
  void montar_resultados();
  void mostrar(std::shared_ptr<const RedeDesenhada> r);
  OpcoesEtapa opcoes(const QString& titulo) const;
  // The calculated network, or an error box titled `titulo` when there is none yet.
  bool exigir_rede(const QString& titulo);

  std::shared_ptr<const RedeDesenhada> rede_;
};

}  // namespace corvela
