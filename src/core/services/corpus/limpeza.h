#pragma once
// Cleaning and anonymisation of a corpus, its reviewable preview and the
// consolidation of the reviewed suggestions.
#include <array>
#include <string>
#include <vector>

#include "common/acompanhamento.h"
#include "common/record_table.h"
#include "common/value.h"
#include "services/corpus/limpeza_pseudonimo.h"

namespace corvela {

// Author-identifying columns, matched by exact name. The collected channel id
// leads to the person as directly as the display name does.
inline const std::array<std::string, 6> COLUNAS_IDENTIDADE = {
    "autor", "author", "author_name", "user_id", "author_channel_id", "autor_channel_id"};

// The cleaned text of one cell (white space normalised, links, e-mail
// addresses, mentions and possible telephones replaced as the options say).
std::string limpar_texto(const Value& valor, bool remover_urls, bool anonimizar);

// `segredo` keys the authors' pseudonyms; it is only read when anonymising.
RecordTable limpar_anonimizar(const RecordTable& corpus, bool remover_urls, bool anonimizar,
                              const SegredoPseudonimo& segredo, const std::string& coluna_texto = "texto",
                              bool registrar = true, const Acompanhamento& acompanhamento = {});

// Logs a cleaning of `linhas` rows with these options (limpar_anonimizar does
// so itself when asked to; a corpus cleaned batch by batch, once at the end).
void registrar_limpeza(size_t linhas, bool remover_urls, bool anonimizar);

// The `{coluna}_sugerido` pseudonyms are added only when anonymising.
RecordTable sugerir_limpeza(const RecordTable& corpus, bool remover_urls, bool anonimizar,
                            const SegredoPseudonimo& segredo, const std::string& coluna_texto = "texto",
                            const Acompanhamento& acompanhamento = {});

// The identity columns of the table that carry a suggested pseudonym.
std::vector<std::string> identidades_sugeridas(const RecordTable& sugestoes);

// The accepted rows take their suggested text; every row takes its suggested
// pseudonyms, since a rejected text suggestion is no reason to keep a name.

RecordTable aplicar_sugestoes_limpeza(const RecordTable& sugestoes, const std::string& coluna_texto = "texto",
                                      const std::vector<std::string>& status_aceitos = {"aceito", "aceita", "aceitar"});

}  // namespace corvela
