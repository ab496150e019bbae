#include "services/project_store/montagem_em_lotes.h"

#include "common/errors.h"

namespace corvela::store_interno {

namespace {

constexpr size_t LOTE = 4096;
// Batches on their way at once: enough to keep two cores busy while the
// reading thread reads the next.
constexpr size_t EM_MONTAGEM = 2;

}  // namespace

MontagemEmLotes::MontagemEmLotes(MontadorTabela& montador) : montador_(montador) {}

MontagemEmLotes::~MontagemEmLotes() {
  for (auto& p : pendentes_) p.juntado.wait();
}

void MontagemEmLotes::adicionar(std::string_view payload, std::string_view record_id,
                                std::string_view source_record_id) {
  if (!lendo_) {
    if (livres_.empty()) {
      lendo_ = std::make_unique<Lote>();
      lendo_->linhas.resize(LOTE);
      lendo_->parte = montador_.vazio_igual();
    } else {
      lendo_ = std::move(livres_.back());
      livres_.pop_back();
    }
  }
  Linha& l = lendo_->linhas[lendo_->usadas++];
  l.payload.assign(payload);
  l.record_id.assign(record_id);
  l.source_record_id.assign(source_record_id);
  if (lendo_->usadas == LOTE) despachar();
}

void MontagemEmLotes::Lote::montar() {
  parte.reservar(usadas);
  for (size_t i = 0; i < usadas; ++i) {
    const Linha& l = linhas[i];
    try {
      parte.adicionar_registro(l.payload, l.record_id, l.source_record_id);
    } catch (const ValueError&) {
      corrompido = true;
      return;
    }
  }
}

void MontagemEmLotes::despachar() {
  Lote* lote = lendo_.get();
  std::shared_future<void> anterior = pendentes_.empty() ? std::shared_future<void>() : pendentes_.back().juntado;
  std::shared_future<void> juntado = std::async(std::launch::async, [this, lote, anterior] {
                                       lote->montar();
                                       if (anterior.valid()) anterior.get();
                                       juntar(*lote);
                                     }).share();
  pendentes_.push_back({std::move(lendo_), std::move(juntado)});
  while (pendentes_.size() > EM_MONTAGEM) reciclar_o_mais_antigo();
}

// Joins the batch to the table, in row order (each batch's thread waits for
// the one before), and empties it. The batch keeps its buffers: the next batch
// writes into memory already in use instead of fresh pages the system must
// clear first.
void MontagemEmLotes::juntar(Lote& lote) {
  corrompido_ = corrompido_ || lote.corrompido;
  if (!corrompido_) montador_.absorver(std::move(lote.parte));
  lote.parte.esvaziar();
  lote.usadas = 0;
  lote.corrompido = false;
}

void MontagemEmLotes::reciclar_o_mais_antigo() {
  Pendente p = std::move(pendentes_.front());
  pendentes_.pop_front();
  p.juntado.get();
  livres_.push_back(std::move(p.lote));
}

bool MontagemEmLotes::concluir() {
  if (lendo_ && lendo_->usadas > 0) despachar();
  while (!pendentes_.empty()) reciclar_o_mais_antigo();
  return !corrompido_;
}

}  // namespace corvela::store_interno
