/*
 * Finds the words that set one part of a corpus apart from another. Rows are assigned to a part
 * and counted in parallel, each range into a partial of its own; the partials are then added up,
 * and only the final totals are used to score each word. Scoring has to wait for the merge because
 * every measure depends on the token totals of both parts. The sorted result can then be laid out
 * as a table with one row per word.
 */
#include "services/corpus/concordancia_palavras_chave.h"

#include <algorithm>
#include <unordered_map>

#include "common/celula.h"
#include "common/errors.h"
#include "services/corpus/concordancia_faixas.h"
#include "services/corpus/concordancia_termo.h"
#include "services/corpus/palavras.h"

namespace corvela {

namespace {

// Both counts start at zero, so a form looked up for the first time through operator[] can be
// incremented at once.
struct Frequencias {
  uint64_t alvo = 0, referencia = 0;
};

// Holds what one range of rows has counted, so the counting itself takes no lock; the merged total
// has the same shape.
struct Parcial {
  std::unordered_map<std::string, Frequencias, HashTexto, std::equal_to<>> palavras;
  uint64_t comentarios_alvo = 0, comentarios_referencia = 0, tokens_alvo = 0, tokens_referencia = 0;
};

enum class Parte { Alvo, Referencia, Nenhuma };

// The target is tested first, and whatever is left depends on whether a reference was given. With
// target "A" and no reference, the cells "A", "B" and null give Alvo, Referencia, Referencia; with
// reference "B" the null row becomes Nenhuma and is not counted.
Parte parte_da_linha(const Value& grupo, const ParametrosPalavrasChave& p, std::string& reserva) {
  const bool tem_valor = !grupo.is_null();
  if (tem_valor && texto_celula(grupo, reserva) == p.alvo) return Parte::Alvo;
  if (!p.referencia) return Parte::Referencia;
  return tem_valor && texto_celula(grupo, reserva) == *p.referencia ? Parte::Referencia : Parte::Nenhuma;
}

void validar(const RecordTable& corpus, const ParametrosPalavrasChave& p) {
  if (!corpus.has_column(p.coluna_texto))
    throw ValueError("A coluna de texto '" + p.coluna_texto + "' não existe no corpus.");
  if (!corpus.has_column(p.grupo)) throw ValueError("A coluna de grupo '" + p.grupo + "' não existe no corpus.");
  if (p.min_freq < 1) throw ValueError("A frequência mínima deve ser positiva.");
  // As the target is tested first in parte_da_linha, equal values would leave the reference
  // without a single row.
  if (p.referencia && *p.referencia == p.alvo) throw ValueError("O alvo e a referência devem ser valores diferentes.");
}

// Adds the partials form by form. A form missing from the total enters with zeros, so one seen in
// a single range needs no special case.
Parcial somar(std::vector<Parcial> parciais) {
  Parcial total;
  for (Parcial& parcial : parciais) {
    for (const auto& [forma, f] : parcial.palavras) {
      Frequencias& t = total.palavras[forma];
      t.alvo += f.alvo;
      t.referencia += f.referencia;
    }
    total.comentarios_alvo += parcial.comentarios_alvo;
    total.comentarios_referencia += parcial.comentarios_referencia;
    total.tokens_alvo += parcial.tokens_alvo;
    total.tokens_referencia += parcial.tokens_referencia;
  }
  return total;
}

}  // namespace

ResultadoPalavrasChave palavras_chave(const RecordTable& corpus, const ParametrosPalavrasChave& p) {
  validar(corpus, p);
  // Folded once, before the ranges start; the ranges then share the set and only read it.
  const ConjuntoPalavras stopwords = stopwords_dobradas(p.stopwords);
  const auto& textos = corpus.column(p.coluna_texto).cells;
  const auto& grupos = corpus.column(p.grupo).cells;
  Parcial total = somar(por_faixas<Parcial>(0, corpus.rows(), [&](size_t inicio, size_t fim, Parcial& out) {
    // Both buffers belong to one range and are reused from row to row, which spares allocations
    // without sharing them between threads.
    std::vector<Palavra> palavras;
    std::string reserva;
    for (size_t r = inicio; r < fim; ++r) {
      const Parte parte = parte_da_linha(grupos[r], p, reserva);
      if (parte == Parte::Nenhuma) continue;
      // Stop words are dropped before counting, so they are missing from the token totals too, and
      // the rates are shares of the remaining words.
      palavras_do_texto(TextoComposto(texto_celula(textos[r], reserva)), palavras,
                        stopwords.empty() ? nullptr : &stopwords);
      const bool alvo = parte == Parte::Alvo;
      // The row counts as a comment even when no word is left in it.
      ++(alvo ? out.comentarios_alvo : out.comentarios_referencia);
      (alvo ? out.tokens_alvo : out.tokens_referencia) += palavras.size();
      for (const Palavra& w : palavras) {
        Frequencias& f = out.palavras[w.forma];
        ++(alvo ? f.alvo : f.referencia);
      }
    }
  }));
  // These two refusals also protect the measures, which divide by the token total of each part.
  if (total.tokens_alvo == 0) throw ValueError("Nenhuma palavra nos registros com " + p.grupo + " = " + p.alvo + ".");
  if (total.tokens_referencia == 0) throw ValueError("Nenhuma palavra nos registros de referência.");
  ResultadoPalavrasChave r;
  r.comentarios_alvo = total.comentarios_alvo;
  r.comentarios_referencia = total.comentarios_referencia;
  r.tokens_alvo = total.tokens_alvo;
  r.tokens_referencia = total.tokens_referencia;
  for (const auto& [forma, f] : total.palavras) {
    // The minimum applies to both parts together: with 3, a word seen 2 + 1 times stays and one
    // seen 1 + 1 times goes. Words left out here still count in the token totals. The cast cannot
    // wrap, since validar refuses a minimum below 1.
    if (f.alvo + f.referencia < static_cast<uint64_t>(p.min_freq)) continue;
    r.palavras.push_back(
        {forma, f.alvo, f.referencia, medir_palavra_chave({f.alvo, f.referencia, r.tokens_alvo, r.tokens_referencia})});
  }
  // The map yields words in no fixed order, so the last comparison, by the word itself, is what
  // makes the order repeatable; each form occurs once, so no tie remains.
  std::sort(r.palavras.begin(), r.palavras.end(), [](const PalavraChave& a, const PalavraChave& b) {
    if (a.medidas.positiva != b.medidas.positiva) return a.medidas.positiva;
    if (a.medidas.g2 != b.medidas.g2) return a.medidas.g2 > b.medidas.g2;
    return a.palavra < b.palavra;
  });
  return r;
}

RecordTable tabela_palavras_chave(const ResultadoPalavrasChave& r) {
  std::vector<Value> palavra, alvo, referencia, g2, sinal, log_ratio, pct_diff, p;
  // Each pass adds one cell to all eight columns, which keeps them the same length and the rows
  // aligned.
  for (const PalavraChave& w : r.palavras) {
    palavra.emplace_back(w.palavra);
    alvo.emplace_back(static_cast<int64_t>(w.freq_alvo));
    referencia.emplace_back(static_cast<int64_t>(w.freq_referencia));
    g2.emplace_back(w.medidas.g2);
    sinal.emplace_back(w.medidas.positiva ? "+" : "-");
    log_ratio.emplace_back(w.medidas.log_ratio);
    pct_diff.emplace_back(w.medidas.pct_diff);
    p.emplace_back(w.medidas.p);
  }
  RecordTable t;
  t.set_column("palavra", std::move(palavra), dtype::OBJECT);
  t.set_column("freq_alvo", std::move(alvo), dtype::INT64);
  t.set_column("freq_referencia", std::move(referencia), dtype::INT64);
  t.set_column("g2", std::move(g2), dtype::FLOAT64);
  t.set_column("sinal", std::move(sinal), dtype::OBJECT);
  t.set_column("log_ratio", std::move(log_ratio), dtype::FLOAT64);
  t.set_column("pct_diff", std::move(pct_diff), dtype::FLOAT64);
  t.set_column("p", std::move(p), dtype::FLOAT64);
  return t;
}

}  // namespace corvela
