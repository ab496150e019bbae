#pragma once
// One comment as a text source of the exported project: its text, its coded
// selections, the codings of the whole text, its variables and the reference
// to the note listing its undecided AI suggestion.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "services/corpus/casamento_lexical.h"
#include "services/corpus/exportacao_qdpx.h"
#include "services/corpus/exportacao_qdpx_codigos.h"

namespace corvela {

class EscritorXml;

// A column of the corpus declared as a variable, with the type its values take.
struct VariavelQda {
  std::string guid;
  std::string nome;
  std::string tipo;  // Text, Integer, Float, Boolean, DateTime
  const Column* coluna;
};
std::vector<VariavelQda> variaveis_do_corpus(const RecordTable& corpus, const std::string& dataset_id);

// The users: the program (origin of automatic codings), then each researcher.
struct UsuariosQda {
  std::string programa;
  std::map<std::string, std::string> pesquisador;  // name → guid
};
UsuariosQda usuarios_do_estudo(const EstudoParaQda& estudo);

class FontesQda {
 public:
  FontesQda(const RecordTable& corpus, const EstudoParaQda& estudo, const LivroDeCodigos& livro,
            const UsuariosQda& usuarios);

  size_t linhas() const { return corpus_.rows(); }
  const std::string& guid_fonte(size_t linha) const { return guids_[linha]; }
  // The record identifier (first of `record_id`, `id_texto`, `comment_id`).
  std::string identificador(size_t linha) const;
  // `comment_id`, else `record_id`, else "linha_{n}".
  std::string nome(size_t linha) const;
  // An AI suggestion awaiting the researcher's decision.
  bool tem_sugestao_pendente(size_t linha) const;

  void escrever_fonte(EscritorXml& xml, size_t linha, const std::vector<VariavelQda>& variaveis, QdaEscrito& conta);
  // The note of a pending suggestion (a Note element).
  void escrever_nota(EscritorXml& xml, size_t linha, QdaEscrito& conta);

 private:
  const std::string& limpo(std::string_view texto, QdaEscrito& conta);
  void escrever_selecoes(EscritorXml& xml, size_t linha, const std::string& texto, QdaEscrito& conta);
  void escrever_codificacao_ia(EscritorXml& xml, size_t linha, QdaEscrito& conta);
  void escrever_variavel(EscritorXml& xml, const VariavelQda& v, size_t linha, QdaEscrito& conta);
  const DecisaoDaExportacao* decisao(size_t linha) const;

  const RecordTable& corpus_;
  const EstudoParaQda& estudo_;
  const LivroDeCodigos& livro_;
  const UsuariosQda& usuarios_;
  std::optional<CasadorLexical> casador_;
  std::vector<std::string> guids_;
  std::string agora_;
  std::string limpo_;
};

}  // namespace corvela
