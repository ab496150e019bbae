#pragma once
// Collocations of a node: every word that occurs within a window of words on
// either side of the node's occurrences, inside the same comment, with its
// association measures (concordancia_medidas.h).
#include <cstdint>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "services/corpus/concordancia_medidas.h"

namespace corvela {

enum class MedidaAssociacao { LL, PMI, T, Dice };

struct ParametrosColocacoes {
  std::string termo;  // a word, a phrase or a "*" wildcard, as in the concordance
  int64_t janela = 5;
  int64_t min_freq = 3;  // collocates seen fewer times in the windows are left out
  MedidaAssociacao medida = MedidaAssociacao::LL;
  std::string coluna_texto = "texto";
  std::vector<std::string> stopwords{};  // left out of the text before the windows are taken
};

struct Colocado {
  std::string palavra;
  uint64_t freq_coocorrencia = 0;
  uint64_t freq_corpus = 0;
  MedidasColocacao medidas;
};

struct ResultadoColocacoes {
  std::vector<Colocado> colocados;  // by the chosen measure, highest first; ties by word
  uint64_t ocorrencias = 0;         // of the node
  uint64_t tokens = 0;              // of the corpus
  uint64_t tokens_nas_janelas = 0;  // R1
};

// ValueError for a missing column, an empty term, or a window or minimum below 1.
ResultadoColocacoes colocacoes(const RecordTable& corpus, const ParametrosColocacoes& parametros);

// palavra, freq_coocorrencia, freq_corpus, ll, pmi, t, dice.
RecordTable tabela_colocacoes(const ResultadoColocacoes& resultado);

}  // namespace corvela
