#pragma once
// Helpers shared by the store's files; not part of its public face.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/sqlite.h"
#include "common/value.h"

namespace corvela::store_interno {

inline constexpr const char* MSG_SOMENTE_LEITURA =
    "A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados.";

// Why a dataset with a record whose payload is no JSON object cannot be read.
std::string msg_registro_corrompido(std::string_view dataset_id);

// Copies a file and its access and modification times.
void copiar_com_datas(const std::filesystem::path& origem, const std::filesystem::path& destino);
// Writes JSON for people (two-space indentation) through a sibling temporary file.
void escrever_json_legivel(const std::filesystem::path& arquivo, const Value& valor);
// project.json's object, read through the gate; an empty object when it is
// missing, refused, or not a JSON object.
Object ler_identidade(const std::filesystem::path& raiz);
// A stored JSON text parsed as an object; "" counts as {}. Throws ValueError when it is not one.
Object objeto_armazenado(std::string_view texto);
// A texto_original cell that carries no text of its own (null or empty), so
// a derivation fills it from the parent.
bool sem_texto_proprio(const Value& v);
// Extension in lower case, with its dot.
std::string extensao_minuscula(const std::filesystem::path& arquivo);

// The schema's tables and indexes, as creating a project runs them.
const char* sql_do_schema();
struct GatilhoProprio {
  const char* nome;
  const char* sql;                      // exactly as sqlite_master keeps it
  std::vector<const char*> anteriores;  // the texts earlier versions installed
};
// The triggers the program installs on dataset_records.
const std::vector<GatilhoProprio>& gatilhos_proprios();

}  // namespace corvela::store_interno

namespace corvela::store_interno {

// The current row as an object, members named by column.
Object linha_objeto(const Statement& s);

}  // namespace corvela::store_interno
