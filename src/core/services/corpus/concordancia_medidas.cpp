/*
 * Turns the raw counts of a 2×2 table into association and keyness scores. Both public functions
 * rebuild the four cells from a count and its totals and pass them to one shared G² sum; the other
 * scores are closed formulas over the same counts. Nothing is kept between calls.
 */
#include "services/corpus/concordancia_medidas.h"

#include <algorithm>
#include <cmath>

namespace corvela {

namespace {

// O ln(O / E), 0 for an empty cell.
double parcela(double o, double e) { return o > 0 ? o * std::log(o / e) : 0.0; }

// G² of a 2×2 table [o11, o12; o21, o22].
double g2_da_tabela(double o11, double o12, double o21, double o22) {
  const double n = o11 + o12 + o21 + o22;
  if (n <= 0) return 0;
  const double r1 = o11 + o12, r2 = o21 + o22, c1 = o11 + o21, c2 = o12 + o22;
  const double soma =
      parcela(o11, r1 * c1 / n) + parcela(o12, r1 * c2 / n) + parcela(o21, r2 * c1 / n) + parcela(o22, r2 * c2 / n);
  // Rounding may leave a tiny negative sum for a table that fits exactly.
  return std::max(0.0, 2 * soma);
}

}  // namespace

MedidasColocacao medir_colocacao(const TabelaColocacao& t) {
  const double o11 = static_cast<double>(t.o11), r1 = static_cast<double>(t.r1);
  const double c1 = static_cast<double>(t.c1), n = static_cast<double>(t.n);
  MedidasColocacao m;
  // A collocate never seen in the windows keeps every measure at 0. Without this return, o11 = 0
  // would reach the log2 and the square root used as a divisor.
  if (t.o11 == 0 || n <= 0) return m;
  const double e11 = r1 * c1 / n;
  // With o11 = 10, r1 = 100, c1 = 50, n = 1000, e11 is 5 and the cells are 10, 90, 40, 860; pmi is
  // then 1.
  const double g2 = g2_da_tabela(o11, r1 - o11, c1 - o11, n - r1 - c1 + o11);
  m.ll = o11 < e11 ? -g2 : g2;
  m.pmi = std::log2(o11 / e11);
  m.t = (o11 - e11) / std::sqrt(o11);
  m.dice = 2 * o11 / (r1 + c1);
  return m;
}

MedidasPalavraChave medir_palavra_chave(const TabelaPalavraChave& t) {
  const double a = static_cast<double>(t.a), b = static_cast<double>(t.b);
  const double na = static_cast<double>(t.na), nb = static_cast<double>(t.nb);
  MedidasPalavraChave m;
  m.g2 = g2_da_tabela(a, na - a, b, nb - b);
  m.positiva = a * nb >= b * na;
  // The half count keeps the logarithm finite: 0 against 8 in parts of equal size gives log2(0.5 /
  // 8) = -4.
  const double a_suave = t.a ? a : 0.5, b_suave = t.b ? b : 0.5;
  m.log_ratio = std::log2((a_suave / na) / (b_suave / nb));
  // Only b is smoothed here, so a word absent from the target gives exactly -100.
  m.pct_diff = (a / na - b_suave / nb) / (b_suave / nb) * 100;
  m.p = std::erfc(std::sqrt(m.g2 / 2));
  return m;
}

}  // namespace corvela
