#pragma once
// The codebook of an exported study: a parent code for the dictionary version
// with one child per category, and a parent "IA" with one child per category
// the AI suggested; identifiers derived from names, so a second export of the
// same study gives the same codes.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_table.h"
#include "services/corpus/exportacao_qdpx.h"

namespace corvela {

class EscritorXml;

// A UUID (version 5) for one thing of the export, named by its kind and key.
std::string guid_qda(std::string_view tipo, std::string_view chave);

struct CodigoQda {
  std::string guid;
  std::string nome;
  std::string cor;
  std::string descricao;
  std::vector<CodigoQda> filhos;
};

struct LivroDeCodigos {
  std::vector<CodigoQda> raizes;
  std::map<std::string, std::string> guid_da_categoria_lexical;
  std::map<std::string, std::string> guid_da_categoria_ia;
  size_t total() const;
};

// The AI's main category of a row, trimmed; empty when it has none.
std::string categoria_ia(const RecordTable& corpus, size_t linha);

LivroDeCodigos montar_livro_de_codigos(const RecordTable& corpus, const std::optional<DicionarioDaExportacao>& dic);

// The same codebook as the rows come a batch at a time: the dictionary's
// codes, then the AI's categories in the order the rows first name them.
class MontagemDoLivro {
 public:
  explicit MontagemDoLivro(const std::optional<DicionarioDaExportacao>& dic);
  void acrescentar(const RecordTable& lote);
  LivroDeCodigos concluir() &&;

 private:
  LivroDeCodigos livro_;
  CodigoQda ia_;
};

// <Codes> with every code; returns the control characters left out.
size_t escrever_codigos(EscritorXml& xml, const LivroDeCodigos& livro);

}  // namespace corvela
