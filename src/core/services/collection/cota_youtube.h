#pragma once
// What each Data API call costs in quota units, the units this thread has
// spent, and when the daily quota comes back: the numbers a run estimates
// before it starts and records when it ends.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvela {

// Units of one call of `recurso` (the API's published costs; 1 when unlisted).
int64_t custo_cota(std::string_view recurso);
// Units spent by the calls this thread made so far; a run takes the
// difference between its end and its start.
int64_t unidades_gastas_na_thread();
void contar_unidades(std::string_view recurso);

// The next midnight in Pacific time (when the daily quota resets), as local
// "DD/MM/AAAA HH:MM".
std::string renovacao_da_cota_local();

// The daily limit the runs are estimated against (config.yaml, `limites`).
int64_t cota_diaria_configurada();
// ValueError when `estimadas` exceeds the configured daily limit.
void exigir_cota_suficiente(int64_t estimadas);

}  // namespace corvela
