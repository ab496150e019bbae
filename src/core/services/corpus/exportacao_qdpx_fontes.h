#pragma once
// One comment as a text source of the exported project: its text, its coded
// selections, the codings of the whole text, its variables and the reference
// to the note listing its undecided AI suggestion.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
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
  std::string tipo;      // Text, Integer, Float, Boolean, DateTime
  const Column* coluna;  // in the batch being written
};
// From any batch of the corpus (its columns and types are the corpus's).
std::vector<VariavelQda> variaveis_do_corpus(const RecordTable& corpus, const std::string& dataset_id);
// Points each variable at its column in the next batch.
void ligar_variaveis(std::vector<VariavelQda>& variaveis, const RecordTable& lote);
// The columns the variables are read from.
const std::vector<std::string>& COLUNAS_VARIAVEIS_QDA();

// The users: the program (origin of automatic codings), then each researcher.
struct UsuariosQda {
  std::string programa;
  std::map<std::string, std::string> pesquisador;  // name → guid
};
UsuariosQda usuarios_do_estudo(const EstudoParaQda& estudo);

// The sources, met twice a batch at a time: first `identificar` gives each
// row its GUID (the cases list them before any source), then `no_lote` hands
// each batch whose rows are written. Row numbers are the corpus's; the cells
// are read from the current batch.
class FontesQda {
 public:
  FontesQda(const EstudoParaQda& estudo, const LivroDeCodigos& livro, const UsuariosQda& usuarios,
            size_t linhas_previstas);

  // What `identificar` reads of each row.
  static const std::vector<std::string>& COLUNAS_DA_IDENTIFICACAO();
  // What a note of a pending suggestion reads of its row.
  static const std::vector<std::string>& COLUNAS_DAS_NOTAS();

  void identificar(const RecordTable& lote, size_t primeira);
  // Once every row is identified.
  void concluir_identificacao();
  void no_lote(const RecordTable& lote, size_t primeira);

  size_t linhas() const { return guids_.size(); }
  size_t pendentes() const { return pendentes_; }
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
  std::string texto_da_celula(size_t linha, const char* coluna) const;
  const std::string& limpo(std::string_view texto, QdaEscrito& conta);
  void escrever_selecoes(EscritorXml& xml, size_t linha, const std::string& texto, QdaEscrito& conta);
  void escrever_codificacao_ia(EscritorXml& xml, size_t linha, QdaEscrito& conta);
  void escrever_variavel(EscritorXml& xml, const VariavelQda& v, size_t linha, QdaEscrito& conta);
  const DecisaoDaExportacao* decisao(size_t linha) const;

  const EstudoParaQda& estudo_;
  const LivroDeCodigos& livro_;
  const UsuariosQda& usuarios_;
  std::optional<CasadorLexical> casador_;
  std::vector<std::string> guids_;
  // The GUIDs seen while identifying: views of `guids_`, reserved so that they stay put.
  std::unordered_set<std::string_view> vistos_;
  size_t pendentes_ = 0;
  const RecordTable* lote_ = nullptr;
  size_t primeira_ = 0;
  std::string agora_;
  std::string limpo_;
};

}  // namespace corvela
