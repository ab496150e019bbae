#pragma once
// The association and keyness measures of the reading tools, each written
// once with its definition, so that the tables, the exports and the tests
// agree on them.
#include <cstdint>

namespace corvela {

// The 2×2 table of a node's window against one collocate, as the surface
// co-occurrence of corpus linguistics counts it:
//   o11 = occurrences of the collocate inside the node's windows
//   r1  = tokens inside the node's windows (overlapping windows counted once)
//   c1  = the collocate's frequency in the whole corpus
//   n   = tokens of the corpus
struct TabelaColocacao {
  uint64_t o11 = 0, r1 = 0, c1 = 0, n = 0;
};

struct MedidasColocacao {
  double ll = 0;    // log-likelihood G²; negative when the collocate is rarer than expected
  double pmi = 0;   // mutual information, log2(O11 / E11)
  double t = 0;     // t-score, (O11 − E11) / √O11
  double dice = 0;  // 2·O11 / (R1 + C1)
};

// With E_ij = R_i·C_j / N over the full table (O12 = R1 − O11,
// O21 = C1 − O11, O22 = N − R1 − C1 + O11):
//   G² = 2 Σ O_ij ln(O_ij / E_ij)  (cells with O_ij = 0 add nothing),
//   signed − when O11 < E11 so that attraction ranks above repulsion.
MedidasColocacao medir_colocacao(const TabelaColocacao& tabela);

// A word in two parts of a corpus: a and b its frequencies in the target and
// the reference, na and nb the tokens of each part.
struct TabelaPalavraChave {
  uint64_t a = 0, b = 0, na = 0, nb = 0;
};

struct MedidasPalavraChave {
  double g2 = 0;         // Dunning's log-likelihood, never negative
  bool positiva = true;  // over-represented in the target (a/na ≥ b/nb)
  double log_ratio = 0;  // log2((a/na) / (b/nb)), a zero count taken as 0.5
  double pct_diff = 0;   // (a/na − b/nb) / (b/nb) × 100, a zero b taken as 0.5
  double p = 1;          // P(χ²₁ ≥ G²)
};

// G² = 2 Σ O ln(O / E) over the word's 2×2 table against all other words:
//   [a, na − a; b, nb − b], E = row total × column total / (na + nb).
// p = erfc(√(G² / 2)), the upper tail of χ² with one degree of freedom.
MedidasPalavraChave medir_palavra_chave(const TabelaPalavraChave& tabela);

}  // namespace corvela
