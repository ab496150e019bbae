/*
 * Runs a bounded producer-consumer queue: entregar copies a piece in, blocking at the limit, while
 * the thread started by the constructor runs trabalhar, which hands pieces in order to the
 * callback with the lock released. One mutex guards the queue, the end flag and the stored
 * exception, and one condition variable announces their changes. concluir drains the queue before
 * joining; the destructor empties it instead.
 */
#include "platform/escrita_em_segundo_plano.h"

namespace corvela {

EscritaEmSegundoPlano::EscritaEmSegundoPlano(std::function<void(std::string_view)> escrever, size_t pecas_em_espera)
    : escrever_(std::move(escrever)), limite_(pecas_em_espera), escritor_([this] { trabalhar(); }) {}

EscritaEmSegundoPlano::~EscritaEmSegundoPlano() {
  {
    std::lock_guard guarda(trava_);
    fim_ = true;
    fila_.clear();
  }
  mudou_.notify_all();
  if (escritor_.joinable()) escritor_.join();
}

void EscritaEmSegundoPlano::trabalhar() {
  std::unique_lock guarda(trava_);
  while (true) {
    mudou_.wait(guarda, [this] { return fim_ || !fila_.empty(); });
    // An empty queue gets past the wait only when fim_ is set, so pieces queued before concluir
    // are written first.
    if (fila_.empty()) return;
    std::string peca = std::move(fila_.front());
    fila_.pop_front();
    guarda.unlock();
    mudou_.notify_all();
    try {
      escrever_(peca);
    } catch (...) {
      guarda.lock();
      falha_ = std::current_exception();
      fila_.clear();
      mudou_.notify_all();
      return;
    }
    guarda.lock();
  }
}

void EscritaEmSegundoPlano::relancar_falha() {
  if (falha_) std::rethrow_exception(falha_);
}

void EscritaEmSegundoPlano::entregar(std::string_view peca) {
  std::unique_lock guarda(trava_);
  mudou_.wait(guarda, [this] { return falha_ || fila_.size() < limite_; });
  relancar_falha();
  fila_.emplace_back(peca);
  guarda.unlock();
  mudou_.notify_all();
}

void EscritaEmSegundoPlano::concluir() {
  {
    std::lock_guard guarda(trava_);
    fim_ = true;
  }
  mudou_.notify_all();
  if (escritor_.joinable()) escritor_.join();
  relancar_falha();
}

}  // namespace corvela
