#pragma once
// Lexical classification: every category of the thematic dictionary whose term
// occurs in a text as a whole word or phrase (or, for a term ending in "*", as
// the start of a word) is suggested for that text.
#include <memory>
#include <string>

#include "common/acompanhamento.h"
#include "common/record_table.h"

namespace corvela {

class CasadorLexical;

// A classified copy of the corpus with `categorias_lexicais`,
// `termos_encontrados`, `origem_classificacao`, `status_revisao` and
// `confianca_operacional`. The dictionary needs `categoria` and `termo`.
RecordTable classificar_lexical(const RecordTable& corpus, const RecordTable& dicionario,
                                const std::string& coluna_texto = "texto", const Acompanhamento& acompanhamento = {});

// The same classification for a corpus handled batch by batch: the
// dictionary's patterns are compiled once, with the first batch (so a corpus
// without its text column is refused first), and the audit log hears of the
// whole corpus once.
class ClassificadorLexical {
 public:
  explicit ClassificadorLexical(const RecordTable& dicionario);
  ~ClassificadorLexical();
  ClassificadorLexical(const ClassificadorLexical&) = delete;
  ClassificadorLexical& operator=(const ClassificadorLexical&) = delete;

  // The classified copy of these rows, as classificar_lexical gives it.
  RecordTable classificar(const RecordTable& corpus, const std::string& coluna_texto = "texto",
                          const Acompanhamento& acompanhamento = {});
  // Logs the classification of every row classified so far.
  void registrar() const;

 private:
  RecordTable dicionario_;
  std::unique_ptr<const CasadorLexical> casador_;
  size_t linhas_ = 0;
};

}  // namespace corvela
