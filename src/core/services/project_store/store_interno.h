#pragma once
// Helpers shared by the store's files; not part of its public face.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/sqlite.h"
#include "common/value.h"

namespace corvela::store_interno {

inline constexpr const char* MSG_SOMENTE_LEITURA =
    "A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados.";

// Copies a file and its access and modification times.
void copiar_com_datas(const std::filesystem::path& origem, const std::filesystem::path& destino);
// Writes JSON for people (two-space indentation) through a sibling temporary file.
void escrever_json_legivel(const std::filesystem::path& arquivo, const Value& valor);
// A JSON object read from a file; an empty object when missing or unreadable.
Object ler_objeto_json(const std::filesystem::path& arquivo);
// A stored JSON text parsed as an object; "" counts as {}. Throws ValueError when it is not one.
Object objeto_armazenado(std::string_view texto);
// Extension in lower case, with its dot.
std::string extensao_minuscula(const std::filesystem::path& arquivo);

}  // namespace corvela::store_interno

namespace corvela::store_interno {

// The current row as an object, members named by column.
Object linha_objeto(const Statement& s);

}  // namespace corvela::store_interno
