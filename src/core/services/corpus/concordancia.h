#pragma once
// Concordance (keyword in context): every occurrence of a term in one text
// column, with the words before and after it inside the same comment.
#include <cstdint>
#include <string>
#include <vector>

#include "common/record_table.h"

namespace corvela {

enum class OrdemConcordancia {
  Esquerda,  // by the first word to the left, then the second, …
  Direita,   // by the first word to the right, then the second, …
  Ordem,     // dataset order
};

struct ParametrosConcordancia {
  std::string termo;
  bool regex = false;
  int64_t janela = 8;  // words on each side
  std::string coluna_texto = "texto";
  OrdemConcordancia ordenar = OrdemConcordancia::Ordem;
  int64_t limite = 0;  // 0: every line
};

struct LinhaConcordancia {
  size_t linha = 0;                      // the comment's row in the corpus
  std::string esquerda, termo, direita;  // as written, white space runs made one blank
};

// Lines in the requested order; equal keys keep dataset order. In dataset
// order with a limit the search stops at the limit, so the first lines of a
// frequent word come without reading the whole corpus.
// ValueError for a missing column, an empty term, a window below 1 or a negative limit.
std::vector<LinhaConcordancia> concordancia(const RecordTable& corpus, const ParametrosConcordancia& parametros);

// The columns of a concordance line, in this order.
inline const std::vector<std::string> COLUNAS_KWIC = {"record_id", "video_id", "esquerda", "termo", "direita"};

// COLUNAS_KWIC (record_id and video_id null when the corpus lacks them),
// then, with `outras_colunas`, every other column of the line's row.
RecordTable tabela_concordancia(const RecordTable& corpus, const std::vector<LinhaConcordancia>& linhas,
                                bool outras_colunas);

}  // namespace corvela
