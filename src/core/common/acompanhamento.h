#pragma once
// Following and stopping a long job: how much of the current step is done,
// reported between batches, and the researcher's stop, checked there too.
// Empty by default, so callers without a window pay nothing.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "common/cancel_event.h"
#include "common/errors.h"

namespace corvela {

// (units done, units in all, what is being done); the AI batch reports each text so.
using ProgressoDeUnidades = std::function<void(size_t feitas, size_t total, const std::string& passo)>;

inline constexpr const char* MSG_OPERACAO_CANCELADA = "Operação cancelada; nada foi gravado.";

// Raised at the first check after the stop was asked. Whoever stores the
// result does so after the last check, inside a transaction that this rolls back.
struct OperacaoCancelada : Error {
  OperacaoCancelada() : Error(MSG_OPERACAO_CANCELADA) {}
};

// Rows a job handles between two checks: a few milliseconds of work.
inline constexpr size_t LINHAS_POR_LOTE = 4096;

struct Acompanhamento {
  CancelEventPtr cancelamento;
  ProgressoDeUnidades progresso;
  // Named in every report ("Limpando", "Gravando", …).
  std::string passo;

  bool cancelado() const { return cancelamento && cancelamento->is_set(); }
  bool ativo() const { return cancelamento || progresso; }
  // OperacaoCancelada once the stop was asked.
  void verificar() const {
    if (cancelado()) throw OperacaoCancelada();
  }
  // Reports, then checks.
  void avancar(size_t feitas, size_t total) const {
    if (progresso) progresso(feitas, total, passo);
    verificar();
  }
  // The same follower for another step of the job.
  Acompanhamento no_passo(std::string outro) const { return {cancelamento, progresso, std::move(outro)}; }
  // The same follower for one part of the step, which starts with `antes`
  // units done of `total`: a batch of a corpus handled batch by batch.
  Acompanhamento na_parte(size_t antes, size_t total) const {
    if (!progresso) return *this;
    return {cancelamento,
            [p = progresso, antes, total](size_t feitas, size_t, const std::string& nome) {
              p(antes + feitas, total, nome);
            },
            passo};
  }
};

}  // namespace corvela
