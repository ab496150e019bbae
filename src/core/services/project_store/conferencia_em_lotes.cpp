/*
 * Gathers rows into batches of 4096 and checks each batch on its own thread while the caller goes
 * on reading. Full batches wait in a queue and are joined oldest first, so the first divergence
 * kept belongs to the earliest batch that has one. Joined batches return to a free list for reuse,
 * and concluir sends the last partial batch.
 */
#include "services/project_store/conferencia_em_lotes.h"

namespace corvela::store_interno {

namespace {

constexpr size_t LOTE = 4096;
// Batches being checked at once: enough to keep two cores busy while the
// reading thread joins finished ones.
constexpr size_t EM_CONFERENCIA = 2;

}  // namespace

ConferenciaEmLotes::ConferenciaEmLotes(IdCerto id_certo) : id_certo_(std::move(id_certo)) {}

ConferenciaEmLotes::~ConferenciaEmLotes() {
  // The threads work on batches owned by the queue, so they must finish before it is destroyed.
  for (auto& p : pendentes_) p.conferencia.wait();
}

void ConferenciaEmLotes::adicionar(const Statement& s) {
  if (!lendo_) {
    if (livres_.empty()) {
      lendo_ = std::make_unique<Lote>();
      lendo_->registros.resize(LOTE);
    } else {
      lendo_ = std::move(livres_.back());
      livres_.pop_back();
    }
    // Rows already added, so the second batch starts at 4096.
    lendo_->primeira_linha = resultado_.linhas;
  }
  lendo_->registros[lendo_->usados++].ler(s);
  ++resultado_.linhas;
  if (lendo_->usados == LOTE) despachar();
}

void ConferenciaEmLotes::despachar() {
  // The pointer stays valid after the move below, because only ownership changes hands.
  Lote* lote = lendo_.get();
  auto conferir = [lote] { lote->resultado = conferir_lote(lote->registros, lote->usados, lote->primeira_linha); };
  pendentes_.push_back({std::move(lendo_), std::async(std::launch::async, conferir)});
  while (pendentes_.size() > EM_CONFERENCIA) juntar_o_mais_antigo();
}

// Joins the oldest batch's answer, in row order, and keeps its buffers.
void ConferenciaEmLotes::juntar_o_mais_antigo() {
  Pendente p = std::move(pendentes_.front());
  pendentes_.pop_front();
  p.conferencia.get();
  ConferenciaLote& lote = p.lote->resultado;
  resultado_.corrompido = resultado_.corrompido || lote.corrompido;
  for (const IdRepetido& id : lote.ids_repetidos)
    if (!resultado_.divergencia && !id_certo_(id))
      resultado_.divergencia = Divergencia{id.linha, id.record_id, "record_id"};
  if (!resultado_.divergencia) resultado_.divergencia = std::move(lote.divergencia);
  // Clears the old answer but keeps the record buffers.
  lote = ConferenciaLote();
  p.lote->usados = 0;
  livres_.push_back(std::move(p.lote));
}

ConferenciaEmLotes::Resultado ConferenciaEmLotes::concluir() {
  if (lendo_ && lendo_->usados > 0) despachar();
  while (!pendentes_.empty()) juntar_o_mais_antigo();
  // Moves the result out, so call this once, at the end.
  return std::move(resultado_);
}

}  // namespace corvela::store_interno
