#pragma once
// Every clock reading and time text of the program lives here.
#include <optional>
#include <string>
#include <string_view>

#include "common/value.h"

namespace corvela {

// Current UTC time: YYYY-MM-DDTHH:MM:SS.ffffff+00:00 (fraction left out when zero).
std::string agora_iso();
// Current local time with its offset: YYYY-MM-DDTHH:MM:SS.ffffff±HH:MM (fraction left out when zero).
std::string agora_local_iso();
// Local file-name stamp: YYYYMMDD_HHMMSS_ffffff.
std::string carimbo_arquivo();
// Local time of a log line: YYYY-MM-DD HH:MM:SS,mmm.
std::string agora_log();
// Local date and time in names: YYYY-MM-DD HH:MM.
std::string agora_local_minutos();
// Local date and time for people: dd/mm/aaaa HH:MM.
std::string agora_legivel();
// A stored time as people read it, dd/mm/aaaa HH:MM: a zoned time in the local
// time zone, a naive one on its own clock.
std::string data_legivel(const DateTime& t);
// The same for an ISO 8601 text; nothing when the text is not a date-time.
std::optional<std::string> data_legivel(std::string_view iso);
// The same in the local time zone, followed by that zone's offset at the
// moment: "dd/mm/aaaa HH:MM (UTC-03:00)". A naive time has no zone to show.
std::string data_legivel_com_fuso(const DateTime& t);
std::optional<std::string> data_legivel_com_fuso(std::string_view iso);

DateTime agora_utc();
// ISO 8601 text of a date-time: naive values without offset, zoned ones with
// ±HH:MM; the fraction is left out when zero.
std::string texto_iso(const DateTime& t);
// Reads ISO 8601 date-times ("YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.f]]",
// a space in place of T, an optional "Z" or ±HH[:MM] zone).
std::optional<DateTime> ler_iso(std::string_view texto);

}  // namespace corvela
