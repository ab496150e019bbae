#include "services/project_store/montagem_em_lotes.h"

#include "common/errors.h"

namespace corvela::store_interno {

namespace {

constexpr size_t LOTE = 4096;

}  // namespace

MontagemEmLotes::MontagemEmLotes(MontadorTabela& montador) : montador_(montador), lendo_(LOTE), montando_(LOTE) {}

MontagemEmLotes::~MontagemEmLotes() {
  if (montagem_.valid()) montagem_.wait();
}

void MontagemEmLotes::adicionar(std::string_view payload, std::string_view record_id,
                                std::string_view source_record_id) {
  Linha& l = lendo_[n_lendo_++];
  l.payload.assign(payload);
  l.record_id.assign(record_id);
  l.source_record_id.assign(source_record_id);
  if (n_lendo_ == LOTE) entregar();
}

// Hands the batch read so far to the builder thread, once it is free.
void MontagemEmLotes::entregar() {
  if (montagem_.valid()) montagem_.get();
  std::swap(lendo_, montando_);
  n_montando_ = n_lendo_;
  n_lendo_ = 0;
  montagem_ = std::async(std::launch::async, [this] { montar(); });
}

void MontagemEmLotes::montar() {
  for (size_t i = 0; i < n_montando_ && !corrompido_; ++i) {
    const Linha& l = montando_[i];
    try {
      montador_.adicionar_registro(l.payload, l.record_id, l.source_record_id);
    } catch (const ValueError&) {
      corrompido_ = true;
    }
  }
}

bool MontagemEmLotes::concluir() {
  if (montagem_.valid()) montagem_.get();
  std::swap(lendo_, montando_);
  n_montando_ = n_lendo_;
  n_lendo_ = 0;
  montar();
  return !corrompido_;
}

}  // namespace corvela::store_interno
