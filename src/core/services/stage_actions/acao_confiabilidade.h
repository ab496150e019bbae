#pragma once
// Agreement between coders as a stage: the codings read from a file (one row
// per unit, one column per coder), every measure computed, the file and the
// results recorded in the project, and an optional workbook of the results.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "services/confiabilidade/confiabilidade.h"

namespace corvela {

class ProjectStore;

inline constexpr const char* EVENTO_CONFIABILIDADE = "confiabilidade da codificação";

// One option of the analysis, declared once: the command line's options and
// the screen's fields are both built from these.
struct OpcaoDaAnalise {
  std::string nome;
  std::string metavar;
  std::string padrao;
  std::string ajuda;
  std::vector<std::string> valores;  // the allowed values; empty for a free number
};
const std::vector<OpcaoDaAnalise>& opcoes_confiabilidade();

struct ParametrosConfiabilidade {
  NivelMedida nivel = NivelMedida::nominal;
  OpcoesBootstrap bootstrap;
};
// From each option's value by name (absent: its default). ValueError naming
// the option for a value it does not allow.
ParametrosConfiabilidade parametros_confiabilidade(
    const std::function<std::optional<std::string>(const std::string&)>& valor_de);

// "A,B, C" -> {"A", "B", "C"}: pieces trimmed, empty ones dropped.
std::vector<std::string> separar_nomes(std::string_view lista, char separador = ',');

// A cell as a code: absent when blank; a whole real number written as an
// integer, so that a coder's 2.0 and another's 2 are one category.
std::optional<std::string> codigo_da_celula(const Value& v);

// One unit per row: `unidade` names it, each coder's column holds its code (a
// blank or empty cell: not coded). ValueError for a missing column, a blank
// or repeated unit.
Codificacoes codificacoes_da_tabela(const RecordTable& tabela, const std::string& unidade,
                                    const std::vector<std::string>& codificadores);

struct ConfiabilidadeRegistrada {
  Codificacoes dados;
  ResultadoConfiabilidade resultado;
  Object documento;  // resultado_em_json
};

// Reads a CSV or XLSX file of codings, computes, writes `saida` when given and,
// in a project, registers the file (copied, with its hash) and journals the
// parameters and results; the workbook is recorded as an export against the
// active dataset when there is one. PermissionError on the read-only
// demonstration, before anything is written.
ConfiabilidadeRegistrada avaliar_arquivo_e_registrar(ProjectStore* store, const std::filesystem::path& arquivo,
                                                     const std::string& unidade,
                                                     const std::vector<std::string>& codificadores,
                                                     const ParametrosConfiabilidade& parametros,
                                                     const std::optional<std::filesystem::path>& saida = {});

// The codings already in memory (the screen's imported sheets): computed and
// journalled against `dataset_id` (the double-coding sample), with the files
// they came from registered.
ConfiabilidadeRegistrada avaliar_e_registrar(ProjectStore* store, const Codificacoes& dados,
                                             const ParametrosConfiabilidade& parametros,
                                             const std::vector<std::filesystem::path>& arquivos,
                                             const std::optional<std::string>& dataset_id);

// Sheets "Medidas", "Por categoria", "Matriz de confusão" (two coders) and
// "Discordâncias".
void escrever_relatorio_confiabilidade(const ConfiabilidadeRegistrada& r, const std::filesystem::path& destino);

// The measures as (medida, valor, intervalo / observação) rows, as the screen
// and the workbook show them.
RecordTable tabela_de_medidas(const ResultadoConfiabilidade& r);

// The two coders' confusion matrix with the first coder's categories as its first column.
RecordTable tabela_de_confusao(const MatrizConfusao& m, const std::vector<std::string>& codificadores);

// The reliability paragraph of the methods report: every computation and
// adjudication journalled in the project, oldest first.
std::string secao_confiabilidade(const ProjectStore& store);

}  // namespace corvela
