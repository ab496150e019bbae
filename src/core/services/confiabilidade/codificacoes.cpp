/*
 * Reads level names and numeric codes, and checks the shape of the data before it is measured. The
 * validator is the gate for the alpha computation: it parses codes with the same function used
 * there, so a code accepted here will parse again there.
 */
#include "services/confiabilidade/codificacoes.h"

#include <charconv>
#include <cmath>

#include "common/errors.h"

namespace corvela {

NivelMedida nivel_por_nome(std::string_view nome) {
  if (nome == "nominal") return NivelMedida::nominal;
  if (nome == "ordinal") return NivelMedida::ordinal;
  if (nome == "intervalo") return NivelMedida::intervalo;
  if (nome == "razao") return NivelMedida::razao;
  throw ValueError("Nível de medida desconhecido: " + std::string(nome) +
                   ". Use nominal, ordinal, intervalo ou razao.");
}

const char* nome_do_nivel(NivelMedida nivel) {
  switch (nivel) {
    case NivelMedida::nominal:
      return "nominal";
    case NivelMedida::ordinal:
      return "ordinal";
    case NivelMedida::intervalo:
      return "intervalo";
    case NivelMedida::razao:
      return "razao";
  }
  return "nominal";
}

// Commas turn into points first, so "2,5" is 2.5 and "1,000" is 1, not a thousand; "1,000.5" fails
// at its second point.
std::optional<double> codigo_numerico(std::string_view codigo) {
  std::string texto(codigo);
  for (char& c : texto)
    if (c == ',') c = '.';
  double v = 0;
  const char* fim = texto.data() + texto.size();
  auto [ptr, erro] = std::from_chars(texto.data(), fim, v);
  // The whole text must be consumed, so "3a" or "3 " is refused. The finiteness test is needed
  // because from_chars also accepts "inf" and "nan".
  if (texto.empty() || erro != std::errc() || ptr != fim || !std::isfinite(v)) return std::nullopt;
  return v;
}

void validar_codificacoes(const Codificacoes& dados, NivelMedida nivel) {
  if (dados.codificadores.size() < 2) throw ValueError("A confiabilidade exige ao menos dois codificadores.");
  // Comes before the loop, which reads unidades[u] for its messages.
  if (dados.codigos.size() != dados.unidades.size())
    throw ValueError("Cada unidade precisa de uma linha de codificações.");
  for (size_t u = 0; u < dados.codigos.size(); ++u) {
    if (dados.codigos[u].size() != dados.codificadores.size())
      throw ValueError("A unidade " + dados.unidades[u] + " não tem uma codificação por codificador.");
    // Nominal codes are free text, so only the row length is checked for them.
    if (nivel == NivelMedida::nominal) continue;
    for (const auto& codigo : dados.codigos[u]) {
      if (!codigo) continue;
      auto numero = codigo_numerico(*codigo);
      if (!numero)
        throw ValueError("O nível " + std::string(nome_do_nivel(nivel)) + " exige códigos numéricos; a unidade " +
                         dados.unidades[u] + " tem \"" + *codigo + "\".");
      // With no negative codes, two distinct values have a positive sum, which the ratio metric
      // divides by.
      if (nivel == NivelMedida::razao && *numero < 0)
        throw ValueError("O nível razao exige códigos não negativos; a unidade " + dados.unidades[u] + " tem \"" +
                         *codigo + "\".");
    }
  }
}

}  // namespace corvela
