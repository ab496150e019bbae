#pragma once
// Double coding in the window: a sample drawn for it, one blind coding
// workbook per coder, the returned workbooks read back and checked, and the
// researcher's adjudication of each disagreement.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/confiabilidade/codificacoes.h"
#include "services/stage_actions/resultado_etapa.h"

namespace corvela {

class ProjectStore;

inline constexpr const char* ETAPA_CODIFICACAO_DUPLA = "confiabilidade";
inline constexpr const char* EVENTO_ADJUDICACAO = "adjudicação de discordância";

struct PedidoAmostraDupla {
  std::string coluna_estrato;  // empty: the whole dataset is one stratum
  int64_t tamanho = 30;        // per stratum, unless a share is given
  int64_t semente = 42;
  std::optional<double> fracao;  // share of every stratum, in (0, 1], rounded up
};

// "30" is a size per stratum, "10%" or "10,5 %" a share of each; ValueError
// naming `campo` for anything else.
void ler_tamanho_ou_fracao(const std::string& texto, const std::string& campo, PedidoAmostraDupla& pedido);

// Stored as a derived dataset "Amostra para codificação dupla".
ResultadoEtapa amostrar_para_codificacao_dupla(ProjectStore* store, const RecordTable& corpus,
                                               const std::optional<std::string>& origem_id,
                                               const PedidoAmostraDupla& pedido);

// The categories a coder may choose: the active dictionary's, then the AI
// screen's, each once, in that order.
std::vector<std::string> categorias_de_codificacao(const std::vector<std::string>& do_dicionario,
                                                   const std::vector<std::string>& da_ia);

// The active dictionary's categories and those the last AI run was given.
std::vector<std::string> categorias_do_projeto(const ProjectStore& store);

// One workbook per coder in `pasta`, "codificacao_{codificador}.xlsx": sheet
// "Codificação" (unidade, texto, an empty categoria with a drop-down of the
// categories, codificador), then "Instruções". Never any AI column.
std::vector<std::filesystem::path> exportar_planilhas_de_codificacao(ProjectStore* store, const RecordTable& amostra,
                                                                     const std::vector<std::string>& codificadores,
                                                                     const std::vector<std::string>& categorias,
                                                                     const std::filesystem::path& pasta);

// The returned workbooks (or a single CSV with a column per coder) as
// codings of the sample's units. ValueError, naming the file and unit, for a
// unit the sample lacks, a category outside the list, or a coder without a
// sheet (or column).
Codificacoes importar_codificacoes(const std::vector<std::filesystem::path>& arquivos, const RecordTable& amostra,
                                   const std::vector<std::string>& codificadores,
                                   const std::vector<std::string>& categorias);

struct Adjudicacao {
  std::string unidade;  // the sample's record_id
  std::vector<std::string> codificadores;
  std::vector<std::optional<std::string>> codigos;
  std::string categoria_final;
  std::string pesquisador;
};

// One human decision on the sample's record, with the coders' codes as its
// rationale, and a journal event. PermissionError on the read-only
// demonstration; ValueError without a researcher or a final category.
void adjudicar_discordancia(ProjectStore* store, const std::string& amostra_id, const Adjudicacao& a);

}  // namespace corvela
