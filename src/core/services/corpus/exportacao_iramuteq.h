#pragma once
// The Iramuteq text corpus: one header line and one text line per comment,
// written so that the tool's own reading finds exactly one text per comment.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/acompanhamento.h"
#include "common/record_table.h"

namespace corvela {

struct IramuteqEscrito {
  size_t vazios_omitidos = 0;      // rows left out for having no text
  size_t sem_letras_omitidos = 0;  // rows left out for having no letter or digit
  std::string hash;                // SHA-256 of the bytes written
};

// Writes the corpus; rows whose text is empty (or only white space) are left
// out, as the tool would drop them, and so are rows whose text has no letter
// or digit ("....", emoji or symbols only): the tool finds no segment in them,
// and as the last text it fails to build the corpus at all.
IramuteqEscrito escrever_iramuteq(const RecordTable& corpus, const std::filesystem::path& destino,
                                  std::string_view coluna_texto, const Acompanhamento& acompanhamento = {});

class ArquivoSaida;

// The same corpus a batch of rows at a time: the variables from the column
// names, each batch's rows, then `concluir`, which replaces the file.
class EscritorIramuteq {
 public:
  EscritorIramuteq(const std::filesystem::path& destino, const std::vector<std::string>& colunas,
                   std::string_view coluna_texto);
  ~EscritorIramuteq();
  // `primeira`, the row number of the batch's first row, names a row without
  // identifier; with `total` it places the batch for `acompanhamento`.
  void escrever(const RecordTable& lote, const Acompanhamento& acompanhamento = {}, size_t primeira = 0,
                size_t total = 0);
  IramuteqEscrito concluir();

 private:
  std::unique_ptr<ArquivoSaida> saida_;
  std::vector<std::string> identificadores_;
  std::vector<std::pair<std::string, std::string>> variaveis_;  // column, variable name
  std::string coluna_texto_;
  std::atomic<size_t> vazios_ = 0, sem_letras_ = 0;
};

}  // namespace corvela
