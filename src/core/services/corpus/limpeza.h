#pragma once
// Cleaning and anonymisation of a corpus, its reviewable preview and the
// consolidation of the reviewed suggestions.
#include <array>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"

namespace corvela {

// Author-identifying columns, matched by exact name.
inline const std::array<std::string, 5> COLUNAS_IDENTIDADE = {"autor", "author", "author_name", "user_id",
                                                              "author_channel_id"};

// "anon_" and the first 12 hex digits of the SHA-256 of the value's text form.
std::string _anonimizar_valor(const Value& valor);

// The cleaned text of one cell (white space normalised, links, e-mail
// addresses, mentions and possible telephones replaced as the options say).
std::string limpar_texto(const Value& valor, bool remover_urls, bool anonimizar);

RecordTable limpar_anonimizar(const RecordTable& corpus, bool remover_urls, bool anonimizar,
                              const std::string& coluna_texto = "texto", bool registrar = true);

RecordTable sugerir_limpeza(const RecordTable& corpus, bool remover_urls, bool anonimizar,
                            const std::string& coluna_texto = "texto");

RecordTable aplicar_sugestoes_limpeza(const RecordTable& sugestoes, const std::string& coluna_texto = "texto",
                                      const std::vector<std::string>& status_aceitos = {"aceito", "aceita", "aceitar"});

}  // namespace corvela
