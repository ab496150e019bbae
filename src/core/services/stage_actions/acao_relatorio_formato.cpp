/*
 * Turns numbers, times, stored values and stage names into the Portuguese text that the report
 * sections put in their paragraphs and tables. The functions build on one another: counts and
 * percentages go through the integer and decimal writers, and both of those share one grouping of
 * thousands. Stored values are written recursively, so lists and objects of any depth end up as
 * flat text. The functions keep no state besides a constant table of stage names, and input that
 * can't be converted gets a fixed word or is returned as it came.
 */
#include "services/stage_actions/acao_relatorio_formato.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "common/celula.h"
#include "common/tempo.h"

namespace corvela {

namespace {

// Expects digits only, without sign or decimals. A point goes in wherever a multiple of three
// digits remains: in "1234567" before the 2, with six left, and before the 5, with three left. The
// test i > 0 keeps "123" from becoming ".123".
std::string com_milhares(const std::string& digitos) {
  std::string out;
  for (size_t i = 0; i < digitos.size(); ++i) {
    if (i > 0 && (digitos.size() - i) % 3 == 0) out += '.';
    out += digitos[i];
  }
  return out;
}

}  // namespace

std::string inteiro_br(int64_t n) {
  const std::string sinal = n < 0 ? "-" : "";
  // The negation is done unsigned because the lowest int64_t has no positive counterpart, and
  // negating it as a signed number would overflow.
  const uint64_t absoluto = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  return sinal + com_milhares(std::to_string(absoluto));
}

std::string decimal_br(double v, int casas) {
  if (!std::isfinite(v)) return "indefinido";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", casas, std::fabs(v));
  std::string texto = buf;
  const size_t ponto = texto.find('.');
  std::string inteira = texto.substr(0, ponto);
  // With casas at 0 the formatted number has no point, so there is no fraction and no comma
  // either.
  std::string fracao = ponto == std::string::npos ? "" : "," + texto.substr(ponto + 1);
  // The sign depends on the rounded digits, not only on v: -0.04 with one place is formatted as
  // "0.0", holds no digit other than zero, and becomes "0,0" instead of "-0,0".
  const bool negativo = v < 0 && texto.find_first_not_of("0.") != std::string::npos;
  return (negativo ? "-" : "") + com_milhares(inteira) + fracao;
}

std::string percentual_br(int64_t parte, int64_t todo) {
  if (todo <= 0) return "—";
  return decimal_br(100.0 * static_cast<double>(parte) / static_cast<double>(todo)) + " %";
}

std::string contagem_br(int64_t n, std::string_view singular, std::string_view plural) {
  return inteiro_br(n) + " " + std::string(n == 1 ? singular : plural);
}

std::string data_br(std::string_view iso) { return data_legivel_com_fuso(iso).value_or(std::string(iso)); }

std::string nome_em_palavras(std::string_view chave) {
  std::string out(chave);
  for (char& c : out)
    if (c == '_') c = ' ';
  return out;
}

std::string valor_em_palavras(const Value& v) {
  if (v.is_null()) return "não informado";
  if (v.is_bool()) return v.as_bool() ? "sim" : "não";
  // Integers are handled before other numbers so that they carry no decimals: an integer 3 gives
  // "3", a decimal 2.5 gives "2,50".
  if (v.is_int()) return inteiro_br(v.as_int());
  if (v.is_number()) return decimal_br(v.as_number(), 2);
  if (v.is_list()) {
    std::string out;
    for (const Value& item : v.as_list()) out += (out.empty() ? "" : ", ") + valor_em_palavras(item);
    return out.empty() ? "nenhum" : out;
  }
  if (v.is_object()) {
    std::string out;
    for (const auto& [k, item] : v.as_object())
      out += (out.empty() ? "" : ", ") + nome_em_palavras(k) + " " + valor_em_palavras(item);
    return out.empty() ? "nenhum" : out;
  }
  if (v.is_text()) {
    // The length test keeps short texts that may parse as a time as they were stored: "2024-01-05"
    // has 10 characters and stays, while "2024-01-05T10:30" has 16 and may be rewritten as a local
    // time.
    if (auto data = data_legivel_com_fuso(v.as_text()); data && v.as_text().size() >= 16) return *data;
    return v.as_text();
  }
  return _texto(v);
}

std::string parametros_em_palavras(const Object& parametros) {
  std::string out;
  for (const auto& [k, v] : parametros)
    if (!k.starts_with('_')) out += (out.empty() ? "" : "; ") + nome_em_palavras(k) + ": " + valor_em_palavras(v);
  return out;
}

std::string etapa_em_palavras(std::string_view etapa) {
  static const std::map<std::string, std::string, std::less<>> nomes = {
      {"coleta", "Coleta de comentários do YouTube"},
      {"coleta simulada", "Coleta simulada"},
      {"videos", "Lista de vídeos do YouTube"},
      {"importação externa", "Importação de arquivo"},
      {"limpeza e anonimização", "Limpeza e anonimização"},
      {"classificação lexical", "Classificação lexical"},
      {"categorização assistida", "Categorização assistida"},
      {"amostragem", "Amostragem estratificada"},
      {"análise por IA", "Análise contextual por IA"},
      {"revisão humana", "Revisão humana das sugestões da IA"},
      {"confiabilidade", "Amostra para codificação dupla"},
  };
  if (auto it = nomes.find(etapa); it != nomes.end()) return it->second;
  if (etapa.empty()) return "Etapa não informada";
  std::string out(etapa);
  // Only an unaccented first letter is raised. An accented one takes more than one byte in UTF-8,
  // and changing its first byte alone would damage the text.
  if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

}  // namespace corvela
