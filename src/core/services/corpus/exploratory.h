#pragma once
// Descriptive counts over one text column of a corpus: word frequencies,
// hapax, n-grams, PMI collocations, salient terms, co-occurrences within a
// comment, hashtags, emojis, mentions, entity candidates and descriptors.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/acompanhamento.h"
#include "common/record_table.h"
#include "common/value.h"

namespace corvela {

struct ParametrosExploratorio {
  std::string coluna_texto = "texto";
  int64_t min_token_len = 1;
  int64_t ngram_n = 2;
  std::optional<std::vector<std::string>> stopwords;
  int64_t max_terms = 100;
  int64_t max_coocorrencias = 100;
  int64_t frequencia_minima = 1;
};

// The analysis result: the tables in their fixed order ("frequencias" …
// "descritivos"), then the parameters record ("parametros").
struct ResultadoExploratorio {
  std::vector<std::pair<std::string, RecordTable>> tabelas;
  Object parametros;

  // Throws ValueError for an unknown key.
  const RecordTable& tabela(std::string_view chave) const;
  // The result as one record: each table as a list of row records, then "parametros".
  Object como_objeto() const;
};

// The case-folded tokens of a text, without the given stopwords (compared case-folded).
std::vector<std::string> tokenizar(const Value& texto,
                                   const std::optional<std::vector<std::string>>& stopwords = std::nullopt);

ResultadoExploratorio analisar_exploratorio(const RecordTable& corpus, const ParametrosExploratorio& parametros = {},
                                            const Acompanhamento& acompanhamento = {});

}  // namespace corvela
