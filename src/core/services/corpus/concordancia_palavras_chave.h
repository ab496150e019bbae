#pragma once
// Keyness: the words typical of one part of a corpus (the rows where a column
// holds a value) against another part (another value, or every other row).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "services/corpus/concordancia_medidas.h"

namespace corvela {

struct ParametrosPalavrasChave {
  std::string grupo;  // the column that splits the corpus
  std::string alvo;
  std::optional<std::string> referencia{};  // absent: every row outside the target
  int64_t min_freq = 3;                     // words seen fewer times in both parts together are left out
  std::string coluna_texto = "texto";
  std::vector<std::string> stopwords{};
};

struct PalavraChave {
  std::string palavra;
  uint64_t freq_alvo = 0, freq_referencia = 0;
  MedidasPalavraChave medidas;
};

struct ResultadoPalavrasChave {
  std::vector<PalavraChave> palavras;  // over-represented first, then under-represented; each by G², highest first
  uint64_t comentarios_alvo = 0, comentarios_referencia = 0;
  uint64_t tokens_alvo = 0, tokens_referencia = 0;
};

// ValueError for a missing column, a minimum below 1, the same value as
// target and reference, or a part without words.
ResultadoPalavrasChave palavras_chave(const RecordTable& corpus, const ParametrosPalavrasChave& parametros);

// palavra, freq_alvo, freq_referencia, g2, sinal ("+" or "-"), log_ratio, pct_diff, p.
RecordTable tabela_palavras_chave(const ResultadoPalavrasChave& resultado);

}  // namespace corvela
