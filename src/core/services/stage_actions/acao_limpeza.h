#pragma once
// The cleaning stage's processing: clean directly, or consolidate reviewed
// suggestions; store the derived dataset and record the researcher's decision.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/acompanhamento.h"
#include "common/record_table.h"
#include "services/corpus/limpeza_pseudonimo.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/resultado_etapa.h"

namespace corvela {

// The key the cleaning pseudonymises authors with when `anonimizar`: the
// project's, or without a project one of this call only (nothing is stored
// that later pseudonyms would have to match). Empty when not anonymising.
SegredoPseudonimo segredo_da_limpeza(ProjectStore* store, bool anonimizar);

// The preview of the cleaning with the project's key.
RecordTable gerar_previa_limpeza(ProjectStore* store, const RecordTable& corpus, bool remover_urls, bool anonimizar,
                                 const Acompanhamento& acompanhamento = {});

// Suggestions still awaiting a decision ("Sugerido" or "Em revisão"); every
// row when the table has no `status_revisao`.
size_t contar_pendentes_limpeza(const RecordTable& sugestoes);
// Accepts every pending suggestion; rows already rejected or edited keep their decision.
RecordTable aceitar_pendentes_limpeza(const RecordTable& sugestoes);

// Rows whose `texto_sugerido` differs from `texto`: what a preview would change.
size_t contar_sugestoes_com_mudanca(const RecordTable& sugestoes);
// The rows counted there, in order.
std::vector<size_t> linhas_com_mudanca(const RecordTable& sugestoes);

enum class DecisaoSugestao { Aceitar, Rejeitar };

// The researcher's decision on the suggestions at these rows: "Aceito" and
// "aceita", or "Rejeitado" and "rejeitada". Rows past the end are ignored.
RecordTable decidir_sugestoes_limpeza(const RecordTable& sugestoes, const std::vector<size_t>& linhas,
                                      DecisaoSugestao decisao);
// The researcher's own text for one suggestion: the previous suggestion is kept
// in `valor_sugerido`, the trimmed text becomes `texto_sugerido`, and the row
// ends "Editado" and "aceita".
RecordTable editar_sugestao_limpeza(const RecordTable& sugestoes, size_t linha, std::string_view texto);

// `sugestoes` (already decided) are consolidated when given; otherwise the
// corpus is cleaned directly with the two options. Suggestions made with the
// other choice of `anonimizar` are refused: their authors would be stored
// pseudonymised or not against the researcher's choice. The corpus is let go
// once cleaned: a caller that hands it over frees the columns the cleaning
// replaced before the new version is written. A stop through `acompanhamento`
// stores nothing.
ResultadoEtapa processar_limpeza(ProjectStore* store, RecordTable corpus, const std::optional<std::string>& origem_id,
                                 bool remover_urls, bool anonimizar, const RecordTable* sugestoes = nullptr,
                                 const Acompanhamento& acompanhamento = {});

struct ResultadoLimpeza : ResultadoEtapa {
  size_t registros = 0;
};
// The direct cleaning of a stored version, read, cleaned and written batch by
// batch: the cleaned table is never held whole, and the result carries none.
// Stores what processar_limpeza stores for that version loaded whole.
ResultadoLimpeza limpar_dataset_e_registrar(ProjectStore& store, const std::string& dataset_id, bool remover_urls,
                                            bool anonimizar, const Acompanhamento& acompanhamento = {},
                                            size_t linhas_por_lote = LINHAS_POR_LOTE_LIDO);

}  // namespace corvela
