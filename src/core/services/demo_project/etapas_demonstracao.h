#pragma once
// The stage names the demonstration stores its versions under: the build
// writes them and the tutorial finds each version by them.
namespace corvela::demonstracao {

inline constexpr const char* ETAPA_COLETA = "coleta simulada";
inline constexpr const char* ETAPA_LIMPEZA = "limpeza e anonimização";
inline constexpr const char* ETAPA_CLASSIFICACAO = "classificação lexical";
inline constexpr const char* ETAPA_CATEGORIZACAO = "categorização assistida";
inline constexpr const char* ETAPA_AMOSTRAGEM = "amostragem";

}  // namespace corvela::demonstracao
