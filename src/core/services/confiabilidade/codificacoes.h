#pragma once
// Reliability data: units coded by two or more coders into categories, each
// coding possibly missing, and the measurement level its codes are read at.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvela {

struct Codificacoes {
  std::vector<std::string> unidades;
  std::vector<std::string> codificadores;
  // codigos[u][c]: the code coder c gave unit u; absent when c did not code u.
  std::vector<std::vector<std::optional<std::string>>> codigos;
};

enum class NivelMedida { nominal, ordinal, intervalo, razao };

// "nominal", "ordinal", "intervalo", "razao"; ValueError for any other name.
NivelMedida nivel_por_nome(std::string_view nome);
const char* nome_do_nivel(NivelMedida nivel);

// A code read as a number ("3", "-1.5", "2,5"); absent when it is not one.
std::optional<double> codigo_numerico(std::string_view codigo);

// ValueError unless there are two or more coders, every unit has one code
// slot per coder, and every code of an ordinal, interval or ratio level is a
// number (a ratio code also at least zero).
void validar_codificacoes(const Codificacoes& dados, NivelMedida nivel);

}  // namespace corvela
