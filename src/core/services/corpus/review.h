#pragma once
// The shared review vocabulary of every automated suggestion, and the
// operations on it: normalising labels, preparing, summarising, choosing the
// rows to read first and recording the researcher's decisions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"

namespace corvela {

inline const std::array<std::string, 7> ESTADOS_REVISAO = {"Não analisado", "Sugerido",  "Em revisão", "Aceito",
                                                           "Editado",       "Rejeitado", "Confirmado"};

// A review state for any cell: legacy labels are translated; anything that is
// not exactly a state becomes `padrao`.
std::string normalizar_status_revisao(const Value& valor, const std::string& padrao = "Não analisado");

// A copy ready for review: normalised states (or "Sugerido"), the origin, the
// moment of the suggestion and, when named, the suggested value.
RecordTable preparar_revisao(const RecordTable& frame, const std::string& origem,
                             const std::optional<std::string>& campo_sugestao = std::nullopt);

// Counts of the seven states, "Total", "Alta confiança" and "Baixa confiança".
Object resumo_revisao(const RecordTable* frame);

// The rows flagged by any indicator column or by low operational confidence.
RecordTable casos_prioritarios(const RecordTable* frame);
// Their positions, in order.
std::vector<size_t> linhas_prioritarias(const RecordTable* frame);

// Records `decisao` on the rows whose labels are given (labels are positions).
RecordTable aplicar_decisao(const RecordTable& frame, const std::vector<int64_t>& indices, const std::string& decisao,
                            const std::optional<std::vector<std::pair<int64_t, Value>>>& valor_final = std::nullopt,
                            const std::string& justificativa = "");

}  // namespace corvela
