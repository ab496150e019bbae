#pragma once
// How the methods report writes numbers, dates and stored values: as a
// Brazilian reader reads them, never as stored text.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/value.h"

namespace corvela {

// 1234567 -> "1.234.567".
std::string inteiro_br(int64_t n);
// 1234.5 -> "1.234,5" with `casas` decimal places.
std::string decimal_br(double v, int casas = 1);
// "45,3 %"; "—" when the whole is zero.
std::string percentual_br(int64_t parte, int64_t todo);
// "1 registro", "1.234 registros".
std::string contagem_br(int64_t n, std::string_view singular, std::string_view plural);
// A stored ISO time in the local time zone with its offset; the text itself
// when it is not a time.
std::string data_br(std::string_view iso);
// A stored value in words: sim/não, Portuguese numbers, lists joined by
// commas, records as "nome valor" pairs; never braces, brackets or quotes.
std::string valor_em_palavras(const Value& v);
// "limite_por_video" -> "limite por video".
std::string nome_em_palavras(std::string_view chave);
// Every member as "nome: valor", joined by "; "; internal members (a
// leading underscore) are left out.
std::string parametros_em_palavras(const Object& parametros);
// The stage's name as the report's reader knows it.
std::string etapa_em_palavras(std::string_view etapa);

}  // namespace corvela
