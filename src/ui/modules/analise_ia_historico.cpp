// The AI results a project already holds, shown when the screen first opens:
// a researcher reopening a project finds the earlier suggestions and
// decisions where the last session left them. Only reads, so the read-only
// demonstration shows its simulated results too.
#include <QPlainTextEdit>

#include "common/celula.h"
#include "components/estilo.h"
#include "modules/analise_ia.h"
#include "services/stage_actions/historico_ia.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

void AnaliseIA::showEvent(QShowEvent* evento) {
  ModuloBase::showEvent(evento);
  if (historico_pedido_ || !projeto()) return;
  historico_pedido_ = true;
  carregar_historico();
}

void AnaliseIA::carregar_historico() {
  executar_em_segundo_plano(
      this, [store = projeto()] { return ler_historico_ia(*store); },
      [this](std::optional<HistoricoIA> historico) { mostrar_historico(std::move(historico)); },
      [this](const QString& mensagem) {
        mostrar_status(QString::fromUtf8("Não foi possível ler os resultados de IA guardados: %1").arg(mensagem),
                       COR_AVISO);
      });
}

void AnaliseIA::mostrar_historico(std::optional<HistoricoIA> historico) {
  // A run started or ended meanwhile: its result is the one the researcher is looking at.
  if (!historico || operacao_ativa() || resultado_lote_) return;
  BatchResult guardado;
  guardado.dataframe = std::move(historico->resultado);
  resultado_lote_ = std::move(guardado);
  pedido_.coluna = historico->coluna_texto;
  dataset_ia_id_ = historico->dataset_ia_id;
  dataset_origem_id_ = historico->dataset_origem_id;
  liberar_decisoes(true);
  mostrar_resultados();
  const QString mensagem =
      QString::fromUtf8("Resultados guardados no projeto: %1 sugestões de IA de “%2” e %3 decisões humanas.")
          .arg(historico->analises)
          .arg(qtexto(historico->nome))
          .arg(historico->decisoes);
  // The log, not the status line: that may hold the notice of an unavailable provider.
  caixa->appendPlainText(mensagem);
}

}  // namespace corvela
