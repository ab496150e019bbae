/*
 * Converts between microsecond counts from 1970-01-01 and date texts, in both directions. Local
 * time comes from adding the zone's offset to the count and then splitting the sum with partes_de,
 * which knows no zones, so the shift must come before the split. Writers and the ISO reader share
 * one convention: a DateTime with an offset holds UTC micros, while a naive one holds its own
 * clock's reading and is not shifted.
 */
#include "common/tempo.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace corvela {

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::system_clock;

constexpr int64_t kMicrosPorDia = 86400LL * 1000000LL;

int64_t agora_micros() { return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count(); }

struct Partes {
  int ano, mes, dia, hora, minuto, segundo, micro;
};

// Civil date from days since 1970-01-01 (proleptic Gregorian).
Partes partes_de(int64_t micros) {
  int64_t dias = micros / kMicrosPorDia;
  int64_t resto = micros % kMicrosPorDia;
  // Division truncates towards zero, so a time before 1970 leaves a negative remainder and borrows
  // a day: -1 becomes day -1 with 86399999999 left, 1969-12-31 23:59:59.999999.
  if (resto < 0) {
    resto += kMicrosPorDia;
    --dias;
  }
  std::chrono::sys_days d{std::chrono::days{dias}};
  std::chrono::year_month_day ymd{d};
  int64_t seg = resto / 1000000;
  return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), int(seg / 3600), int(seg / 60 % 60),
          int(seg % 60),   int(resto % 1000000)};
}

// The zone's offset is looked up for the given instant, not for now, so a date under daylight
// saving gets the offset in force then.
int offset_local_minutos(int64_t micros_utc) {
  time_t t = static_cast<time_t>(micros_utc / 1000000);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string formatar(const Partes& p, char sep) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d:%02d:%02d", p.ano, p.mes, p.dia, sep, p.hora, p.minuto,
                p.segundo);
  std::string s = buf;
  // The fraction has six digits or is absent: 5 microseconds give ".000005".
  if (p.micro) {
    std::snprintf(buf, sizeof buf, ".%06d", p.micro);
    s += buf;
  }
  return s;
}

std::string texto_offset(int minutos) {
  char buf[16];
  // The sign is taken off first, otherwise both quotient and remainder would print negative: -210
  // gives "-03:30".
  int a = minutos < 0 ? -minutos : minutos;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutos < 0 ? '-' : '+', a / 60, a % 60);
  return buf;
}

// The current local time, split into its fields.
Partes partes_locais_agora() {
  // One clock reading serves both the offset and the fields, so they cannot disagree around a zone
  // change.
  int64_t m = agora_micros();
  return partes_de(m + int64_t(offset_local_minutos(m)) * 60000000);
}

}  // namespace

DateTime agora_utc() { return DateTime{agora_micros(), 0}; }

std::string texto_iso(const DateTime& t) {
  if (!t.offset_minutes) return formatar(partes_de(t.micros), 'T');
  int off = *t.offset_minutes;
  // Micros 0 with offset -180 reads "1969-12-31T21:00:00-03:00"; ler_iso undoes this same shift.
  return formatar(partes_de(t.micros + int64_t(off) * 60000000), 'T') + texto_offset(off);
}

std::string agora_iso() { return texto_iso(agora_utc()); }

std::string agora_local_iso() {
  int64_t m = agora_micros();
  return texto_iso(DateTime{m, offset_local_minutos(m)});
}

std::string carimbo_arquivo() {
  Partes p = partes_locais_agora();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d%02d_%06d", p.ano, p.mes, p.dia, p.hora, p.minuto, p.segundo,
                p.micro);
  return buf;
}

std::string agora_log() {
  Partes p = partes_locais_agora();
  char buf[40];
  // Milliseconds are truncated, not rounded, so 999999 stays 999 and never needs a carry into the
  // seconds.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d,%03d", p.ano, p.mes, p.dia, p.hora, p.minuto, p.segundo,
                p.micro / 1000);
  return buf;
}

std::string agora_local_minutos() {
  Partes p = partes_locais_agora();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", p.ano, p.mes, p.dia, p.hora, p.minuto);
  return buf;
}

std::string agora_legivel() { return data_legivel(agora_utc()); }

std::string data_legivel(const DateTime& t) {
  int64_t micros = t.micros;
  // The stored offset only tells that the time is zoned; the shift uses this machine's zone at
  // that instant.
  if (t.offset_minutes) micros += int64_t(offset_local_minutos(t.micros)) * 60000000;
  Partes p = partes_de(micros);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", p.dia, p.mes, p.ano, p.hora, p.minuto);
  return buf;
}

std::optional<std::string> data_legivel(std::string_view iso) {
  auto t = ler_iso(iso);
  if (!t) return std::nullopt;
  return data_legivel(*t);
}

std::string data_legivel_com_fuso(const DateTime& t) {
  if (!t.offset_minutes) return data_legivel(t);
  return data_legivel(t) + " (UTC" + texto_offset(offset_local_minutos(t.micros)) + ")";
}

std::optional<std::string> data_legivel_com_fuso(std::string_view iso) {
  auto t = ler_iso(iso);
  if (!t) return std::nullopt;
  return data_legivel_com_fuso(*t);
}

std::optional<DateTime> ler_iso(std::string_view s) {
  // Reads exactly `n` digits at `pos`, failing when the text is too short or holds a non-digit.
  auto num = [&](size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  int ano, mes, dia, hora = 0, minuto = 0, segundo = 0, micro = 0;
  // The length test precedes the direct reads of s[4] and s[7].
  if (!num(0, 4, ano) || s.size() < 10 || s[4] != '-' || !num(5, 2, mes) || s[7] != '-' || !num(8, 2, dia))
    return std::nullopt;
  if (mes < 1 || mes > 12 || dia < 1 || dia > 31) return std::nullopt;
  size_t p = 10;
  if (p < s.size() && (s[p] == 'T' || s[p] == ' ')) {
    if (!num(p + 1, 2, hora) || p + 3 >= s.size() || s[p + 3] != ':' || !num(p + 4, 2, minuto)) return std::nullopt;
    p += 6;
    if (p < s.size() && s[p] == ':') {
      if (!num(p + 1, 2, segundo)) return std::nullopt;
      p += 3;
      if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
        ++p;
        int digitos = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
          // Digits past the sixth are consumed but dropped, without rounding.
          if (digitos < 6) micro = micro * 10 + (s[p] - '0');
          ++digitos;
          ++p;
        }
        if (!digitos) return std::nullopt;
        // Shorter fractions are scaled up to microseconds: ".5" becomes 500000.
        for (int i = digitos; i < 6; ++i) micro *= 10;
      }
    }
    // Second 60 is accepted for leap seconds and rolls into the next minute in the sum below.
    if (hora > 23 || minuto > 59 || segundo > 60) return std::nullopt;
  }
  std::optional<int> offset;
  if (p < s.size()) {
    if (s[p] == 'Z' && p + 1 == s.size()) {
      offset = 0;
    } else if (s[p] == '+' || s[p] == '-') {
      int oh = 0, om = 0;
      if (!num(p + 1, 2, oh)) return std::nullopt;
      size_t q = p + 3;
      // The colon is optional, so "-03", "-0300" and "-03:00" all give -180.
      if (q < s.size() && s[q] == ':') ++q;
      if (q < s.size()) {
        if (!num(q, 2, om) || q + 2 != s.size()) return std::nullopt;
      }
      offset = (s[p] == '-' ? -1 : 1) * (oh * 60 + om);
    } else {
      return std::nullopt;
    }
  }
  std::chrono::year_month_day ymd{std::chrono::year{ano}, std::chrono::month{unsigned(mes)},
                                  std::chrono::day{unsigned(dia)}};
  // Catches days the month lacks, such as 2023-02-29, which passed the plain 1 to 31 test.
  if (!ymd.ok()) return std::nullopt;
  int64_t dias = std::chrono::sys_days{ymd}.time_since_epoch().count();
  int64_t micros = dias * kMicrosPorDia + ((hora * 60LL + minuto) * 60 + segundo) * 1000000LL + micro;
  // Local reading to UTC: 12:00 at -03:00 subtracts -180 minutes, giving 15:00.
  if (offset) micros -= int64_t(*offset) * 60000000;
  return DateTime{micros, offset};
}

}  // namespace corvela
