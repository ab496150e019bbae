/*
 * Decides whether a screen lost its place to another, and releases its corpus while remembering
 * which dataset to read again.
 */
#include "modules/corpus_oculto.h"

#include <QHideEvent>
#include <QWidget>
#include <utility>

#include "tarefas/em_segundo_plano.h"

namespace corvela {

bool outra_tela_no_lugar(const QWidget& tela, const QHideEvent& evento) {
  return !evento.spontaneous() && tela.window()->isVisible();
}

void CorpusOculto::soltar(std::shared_ptr<const RecordTable>& corpus, const std::optional<std::string>& dataset_id) {
  if (!dataset_id || corpus->empty()) return;
  // An empty table takes its place, so the caller's pointer is not left null.
  soltar_no_trabalhador(std::exchange(corpus, std::make_shared<const RecordTable>()));
  solto_ = dataset_id;
}

}  // namespace corvela
