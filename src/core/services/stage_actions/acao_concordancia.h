#pragma once
// The reading tools as a stage runs them, from the screen or the command
// line: read what they need of a dataset, run, record the run in the
// journal, and write and record a result table.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"
#include "services/corpus/concordancia.h"
#include "services/corpus/concordancia_colocacoes.h"
#include "services/corpus/concordancia_palavras_chave.h"

namespace corvela {

class ProjectStore;

// What the concordance tab shows of a line's comment besides its video and text.
inline const std::vector<std::string> COLUNAS_DO_COMENTARIO = {"autor", "data_publicacao", "curtidas"};

// record_id, video_id and `colunas` (the text column, a group column, …) of
// the dataset, those it has, read and validated as a whole load is.
RecordTable ler_para_leitura(ProjectStore* store, const std::string& dataset_id, std::vector<std::string> colunas);

// Each runs the tool and, with a project, journals the run with its
// parameters and result size for the origin dataset.
std::vector<LinhaConcordancia> kwic_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                                const std::optional<std::string>& origem_id,
                                                const ParametrosConcordancia& parametros);
ResultadoColocacoes colocacoes_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                           const std::optional<std::string>& origem_id,
                                           const ParametrosColocacoes& parametros);
ResultadoPalavrasChave palavras_chave_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                                  const std::optional<std::string>& origem_id,
                                                  const ParametrosPalavrasChave& parametros);

// The first `parametros.limite` lines in dataset order, read page by page:
// the first lines of a frequent word come from the first pages, without a
// whole load. With `ate_registros`, no page starts at or beyond that row.
// The table as tabela_concordancia gives it, with each line's row.
struct LinhasDoDataset {
  RecordTable tabela;
  std::vector<size_t> posicoes;
};
LinhasDoDataset primeiras_linhas_kwic(ProjectStore& store, const std::string& dataset_id,
                                      ParametrosConcordancia parametros, bool outras_colunas,
                                      std::optional<int64_t> ate_registros = std::nullopt);

// Journals a concordance run that found `linhas` lines.
void registrar_kwic(ProjectStore* store, const std::optional<std::string>& origem_id,
                    const ParametrosConcordancia& parametros, size_t linhas);

// The parameters as the records keep them.
Object parametros_registrados(const ParametrosConcordancia& p);
Object parametros_registrados(const ParametrosColocacoes& p);
Object parametros_registrados(const ParametrosPalavrasChave& p);

// Writes `tabela` as CSV or XLSX (by the destination's extension) and, with a
// project and an origin, records the export with the file's hash, the tool
// and its parameters. ValueError for another extension or a file the project owns.
std::filesystem::path exportar_leitura(ProjectStore* store, const std::optional<std::string>& origem_id,
                                       const RecordTable& tabela, std::string_view analise, const Object& parametros,
                                       const std::filesystem::path& destino);

// The rows as JSON objects with these keys, in this order.
List linhas_em_json(const RecordTable& tabela, const std::vector<std::string>& chaves);

}  // namespace corvela
