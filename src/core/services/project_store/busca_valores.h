#pragma once
// The dataset browser's search over stored records: a record matches when one
// of its values holds the searched text. Member names and the JSON around the
// values never match, "%" and "_" are the characters themselves, letters are
// compared without regard to case in the ASCII range only, and text typed
// decomposed matches the same text typed composed.
#include <string>
#include <string_view>

#include "common/sqlite.h"

namespace corvela::store_interno {

// The searched text as `valores_contem` takes it: trimmed, composed, ASCII
// letters in lower case. Empty when there is nothing to search.
std::string termo_de_busca(std::string_view busca);

// Whether any value of the JSON text `payload` (strings, numbers, booleans; at
// any depth) holds `termo`, given as `termo_de_busca` returns it; with a
// `membro`, only the value of the record's member of that name (a filter).
bool valores_contem(std::string_view payload, std::string_view termo, std::string_view membro = "");

// Makes `valores_contem(payload_json, termo[, membro])` callable in this
// connection's SQL (a function the database's own schema may not call).
void registrar_busca_valores(const Database& db);

}  // namespace corvela::store_interno
