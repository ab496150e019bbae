#pragma once
// The concordance tab: besides the table, the whole comment of the chosen
// line with its video, author (as stored), date and likes, and "Ir para o
// comentário", which selects it in the dataset browser.
#include "modules/analise_exploratoria_leitura.h"

class QPlainTextEdit;

namespace corvela {

class AbaConcordancia : public AbaLeitura {
  Q_OBJECT

 public:
  AbaConcordancia(AnaliseExploratoria* tela, Trabalho trabalho, Exportavel exportavel);

  // "Ir para o comentário" for the chosen line.
  void ir_para_comentario();

  QPlainTextEdit* comentario = nullptr;
  QPushButton* botao_ir = nullptr;

 protected:
  void resultado_mostrado() override;

 private:
  void mostrar_comentario();
  std::optional<size_t> linha_escolhida() const;
};

}  // namespace corvela
