#pragma once
// The versioned analysis prompt and the JSON Schema every answer must follow.
// The prompt bytes are fixed exactly: the hash stored beside each result is
// taken over them.
#include <array>
#include <string>
#include <string_view>

#include "common/value.h"

namespace corvela {

inline constexpr const char* PROMPT_VERSION = "contextual_analysis_v1";

// The twelve answer fields, in schema order.
inline constexpr std::array<const char*, 12> CAMPOS_ANALISE = {"categoria_principal",
                                                               "categorias_secundarias",
                                                               "justificativa",
                                                               "evidencias_textuais",
                                                               "grau_confianca",
                                                               "observacoes_interpretativas",
                                                               "ironia_provavel",
                                                               "sarcasmo_provavel",
                                                               "girias_expressoes_idiomaticas",
                                                               "possiveis_referencias_culturais",
                                                               "problemas_de_traducao",
                                                               "requer_validacao_humana"};

// {type, properties, required, additionalProperties: false}.
const Value& ANALYSIS_SCHEMA();

// Two-space indented JSON with non-ASCII characters as they are.
std::string json_prompt(const Value& valor);

// `categorias`: a list of category objects, serialised unchanged. `contexto`:
// an object (null counts as empty); null and empty-text entries are dropped.
std::string construir_prompt_contextual(std::string_view texto, const List& categorias,
                                        const Value& contexto = Value());
std::string construir_prompt_cli(std::string_view prompt, const Value& schema);
std::string hash_prompt(std::string_view prompt);

}  // namespace corvela
