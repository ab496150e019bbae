#pragma once
// A study handed to qualitative analysis programs in the project exchange
// format: a zip package (.qdpx) holding project.qde and a Sources folder; and
// the codebook alone (.qdc). Each comment is a text source; the dictionary's
// matches are coded selections, the AI categories the researcher accepted or
// edited are codings of the whole text, and undecided AI suggestions stay
// notes, never codings.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/acompanhamento.h"
#include "common/record_table.h"

namespace corvela {

class CorpusEmLotes;

// The dictionary version that classified the dataset.
struct DicionarioDaExportacao {
  std::string id;
  std::string nome;
  int64_t versao = 0;
  RecordTable termos;  // `categoria`, `termo`, `observação`
};

// The researcher's latest decision on a record's AI suggestion.
struct DecisaoDaExportacao {
  std::string decisao;
  std::string pesquisador;
  std::string criado_em;  // ISO 8601
};

struct EstudoParaQda {
  std::string nome_projeto;
  // The exported dataset: sources and selections take their identifiers from it.
  std::string dataset_id;
  std::optional<DicionarioDaExportacao> dicionario;
  // By record identifier (the first of `record_id`, `id_texto`, `comment_id`).
  std::unordered_map<std::string, DecisaoDaExportacao> decisoes;
  // Every researcher named by the project's decisions.
  std::vector<std::string> pesquisadores;
  // The methods report's summary, kept as a project note.
  std::string resumo;
};

struct QdaEscrito {
  size_t usuarios = 0;
  size_t codigos = 0;  // every code, the two parents included
  size_t fontes = 0;
  size_t casos = 0;
  size_t selecoes = 0;
  size_t codificacoes = 0;  // of selections and of whole texts
  size_t notas = 0;
  // Control characters (other than tab and line breaks) left out of the texts.
  size_t caracteres_descartados = 0;
  bool so_livro_de_codigos = false;  // a .qdc: codes and nothing else
};

// Writes the .qdpx package through a temporary beside `destino`, renamed when
// complete. The XML is streamed: memory does not grow with its size.
QdaEscrito escrever_qdpx(const RecordTable& corpus, const EstudoParaQda& estudo, const std::filesystem::path& destino,
                         const Acompanhamento& acompanhamento = {});
// The same package from a corpus read batch by batch (in three passes: the
// few columns the project's head needs, the sources, the pending notes);
// the package replaces the destination only after the last.
QdaEscrito escrever_qdpx(const CorpusEmLotes& corpus, const EstudoParaQda& estudo, const std::filesystem::path& destino,
                         const Acompanhamento& acompanhamento = {});
// Writes the codebook exchange file (.qdc) the same way.
QdaEscrito escrever_qdc(const RecordTable& corpus, const EstudoParaQda& estudo, const std::filesystem::path& destino);
QdaEscrito escrever_qdc(const CorpusEmLotes& corpus, const EstudoParaQda& estudo, const std::filesystem::path& destino);

}  // namespace corvela
