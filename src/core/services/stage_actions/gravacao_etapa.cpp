/*
 * Holds an optional store transaction; with a null store transacao_ stays empty and concluir does
 * nothing.
 */
#include "services/stage_actions/gravacao_etapa.h"

#include "services/project_store/project_store.h"

namespace corvela {

GravacaoDaEtapa::GravacaoDaEtapa(ProjectStore* store) {
  if (store) transacao_ = std::make_unique<TransacaoProjeto>(store->transaction());
}

// Defined here because unique_ptr needs the complete TransacaoProjeto to destroy it, and the
// header only declares that type.
GravacaoDaEtapa::~GravacaoDaEtapa() = default;

void GravacaoDaEtapa::concluir() {
  if (transacao_) transacao_->commit();
}

}  // namespace corvela
