/*
 * Runs a row function over contiguous ranges on several threads and waits for them all. The
 * reporting version wraps the caller's function in one that walks each range in batches, then
 * hands it to the plain version. Its shared row count is changed only under a lock.
 */
#include "common/paralelo.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace corvela {

void em_paralelo(size_t linhas, const std::function<void(size_t, size_t)>& faixa) {
  size_t nucleos = std::max(1u, std::thread::hardware_concurrency());
  // 50000 rows make at most 2 parts; fewer than 40000 make one, and zero rows still call the
  // function once, with (0, 0).
  size_t partes = std::clamp<size_t>(linhas / LINHAS_POR_NUCLEO_MINIMO, 1, nucleos);
  if (partes == 1) {
    faixa(0, linhas);
    return;
  }
  std::mutex trava;
  std::exception_ptr falha;
  auto rodar = [&](size_t parte) {
    try {
      faixa(linhas * parte / partes, linhas * (parte + 1) / partes);
    } catch (...) {
      std::lock_guard<std::mutex> t(trava);
      if (!falha) falha = std::current_exception();
    }
  };
  {
    // Leaving this block joins the helpers, so the stored exception is read only after they have
    // ended.
    std::vector<std::jthread> ajudantes;
    for (size_t p = 1; p < partes; ++p) ajudantes.emplace_back(rodar, p);
    rodar(0);
  }
  if (falha) std::rethrow_exception(falha);
}

void em_paralelo(size_t linhas, const std::function<void(size_t, size_t)>& faixa,
                 const Acompanhamento& acompanhamento) {
  if (!acompanhamento.ativo()) {
    em_paralelo(linhas, faixa);
    return;
  }
  acompanhamento.avancar(0, linhas);
  size_t feitas = 0;
  std::mutex relato;
  em_paralelo(linhas, [&](size_t inicio, size_t fim) {
    for (size_t lote = inicio; lote < fim;) {
      const size_t ate = std::min(fim, lote + LINHAS_POR_LOTE);
      faixa(lote, ate);
      {
        std::lock_guard<std::mutex> t(relato);
        feitas += ate - lote;
        acompanhamento.avancar(feitas, linhas);
      }
      lote = ate;
    }
  });
}

}  // namespace corvela
