/*
 * Keeps a per-thread tally of quota units, computes when the quota comes back and compares
 * estimates with the configured limit. contar_unidades adds a call's cost to the tally, and a run
 * reads the tally at its start and end to get its own spending.
 */
#include "services/collection/cota_youtube.h"

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <ctime>
#include <map>
#include <memory>

#include "common/errors.h"
#include "config/config.h"

namespace corvela {

namespace {

// The Data API's published costs per call; every list call not named costs 1.
const std::map<std::string_view, int64_t>& CUSTOS_COTA() {
  static const std::map<std::string_view, int64_t> custos = {{"search", 100}};
  return custos;
}

// One counter per thread, so concurrent runs on different threads do not mix their spending. It is
// not reset between runs.
thread_local int64_t unidades_da_thread = 0;

constexpr int64_t COTA_DIARIA_PADRAO = 10000;

}  // namespace

int64_t custo_cota(std::string_view recurso) {
  auto it = CUSTOS_COTA().find(recurso);
  return it == CUSTOS_COTA().end() ? 1 : it->second;
}

int64_t unidades_gastas_na_thread() { return unidades_da_thread; }

void contar_unidades(std::string_view recurso) { unidades_da_thread += custo_cota(recurso); }

// If ICU reports an error, a fixed phrase is returned instead of a date, so building a message
// does not fail here.
std::string renovacao_da_cota_local() {
  UErrorCode erro = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> pacifico(
      icu::Calendar::createInstance(icu::TimeZone::createTimeZone("America/Los_Angeles"), erro));
  if (U_FAILURE(erro)) return "meia-noite do horário do Pacífico";
  // The day advances before the time is cleared: 15:30 on the 10th in Pacific time becomes 00:00
  // on the 11th.
  pacifico->add(UCAL_DATE, 1, erro);
  pacifico->set(UCAL_HOUR_OF_DAY, 0);
  pacifico->set(UCAL_MINUTE, 0);
  pacifico->set(UCAL_SECOND, 0);
  pacifico->set(UCAL_MILLISECOND, 0);
  UDate instante = pacifico->getTime(erro);
  if (U_FAILURE(erro)) return "meia-noite do horário do Pacífico";
  // ICU gives milliseconds since the epoch, while time_t counts seconds.
  std::time_t segundos = static_cast<std::time_t>(instante / 1000.0);
  std::tm local{};
  localtime_r(&segundos, &local);
  char texto[32];
  std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M", &local);
  return texto;
}

int64_t cota_diaria_configurada() {
  return config_inteiro(carregar_configuracao(), "limites", "cota_diaria_unidades", COTA_DIARIA_PADRAO);
}

// An estimate equal to the limit is accepted. The units already spent are not taken into account.
void exigir_cota_suficiente(int64_t estimadas) {
  int64_t limite = cota_diaria_configurada();
  if (estimadas > limite)
    throw ValueError("A execução estimada gasta " + std::to_string(estimadas) +
                     " unidades de cota, acima do limite diário configurado de " + std::to_string(limite) +
                     " (config.yaml, limites.cota_diaria_unidades). Reduza o período ou o número de vídeos.");
}

}  // namespace corvela
