#pragma once
// The researcher's decisions over an AI result: accepting or rejecting every
// suggestion, editing one, and exporting the result. Each stored decision is a
// new version derived from the previous one, with its journal event and one
// human-decision record per affected text; without a project only the legacy
// diary hears of it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_table.h"

namespace corvela {

class ProjectStore;

inline constexpr const char* DECISAO_ACEITA = "aceita pelo pesquisador";
inline constexpr const char* DECISAO_REJEITADA = "rejeitada pelo pesquisador";
inline constexpr const char* DECISAO_EDITADA = "editada pelo pesquisador";

// Who decides, and where the new version hangs. `base_id` is the newest
// version written so far (or the source dataset before any).
struct AutoriaDecisaoIA {
  std::string pesquisador;
  std::string modo;  // the mode shown on the screen, for the legacy diary
  std::optional<std::string> base_id;
};

// The suggestion fields a researcher may rewrite.
struct SugestaoIA {
  std::string categoria;      // categoria_principal_ia
  std::string justificativa;  // justificativa_ia
  std::string observacoes;    // observacoes_interpretativas_ia
};

// PermissionError for a read-only demonstration (`acao` ends its message:
// "registrar decisões humanas", "editar sugestões"); ValueError with
// `mensagem_sem_pesquisador` for an empty researcher identifier. Nothing is changed.
void validar_decisao_ia(const ProjectStore* store, std::string_view pesquisador, std::string_view acao,
                        std::string_view mensagem_sem_pesquisador);

// Writes `decisao` into the rows `linhas` of `resultado` (every row without
// them) and records it, one human decision per row decided. The new version
// (the whole result) and its identifier, absent when none was stored.
std::optional<std::string> registrar_decisao_ia(ProjectStore* store, RecordTable& resultado, std::string_view decisao,
                                                const AutoriaDecisaoIA& autoria,
                                                const std::optional<std::vector<size_t>>& linhas = std::nullopt);

// Of `linhas`, those that already hold a decision other than `decisao`: a
// new decision would overwrite them.
std::vector<size_t> linhas_ja_decididas(const RecordTable& resultado, const std::vector<size_t>& linhas,
                                        std::string_view decisao);

// The first row whose `id_texto`, as text, is `id_texto`.
std::optional<size_t> linha_do_texto(const RecordTable& resultado, std::string_view id_texto);

// The row's current suggestion, as text.
SugestaoIA sugestao_da_linha(const RecordTable& resultado, size_t linha);

// Rewrites one row's suggestion (values trimmed), marks it edited and records it.
std::optional<std::string> editar_sugestao_ia(ProjectStore* store, RecordTable& resultado, size_t linha,
                                              const SugestaoIA& nova, const AutoriaDecisaoIA& autoria);

// What an export of the result did: the file is always written; recording it
// may still be refused (the read-only demonstration), and then says why.
struct ExportacaoIA {
  bool registrada = false;
  std::string motivo_sem_registro;
};

// Writes the whole result as "csv", "json" or "excel" (never over a file the
// project owns) and, with a project and a source, records "IA/{formato}".
ExportacaoIA exportar_resultado_da_etapa_ia(ProjectStore* store, const RecordTable& resultado,
                                            const std::filesystem::path& destino, std::string_view formato,
                                            const std::optional<std::string>& fonte_id);

}  // namespace corvela
