// LIWC-style dictionaries: a header between two "%" lines maps category
// numbers to names; each following line is a term (possibly a phrase) and
// the numbers of its categories.
#include <map>
#include <vector>

#include "common/errors.h"
#include "common/unicode.h"
#include "services/corpus/dicionarios.h"

namespace corvela {

namespace {

constexpr const char* kFormato = "LIWC (.dic)";

// Runs of spaces and tabs count as one separator, so no empty word comes out.
std::vector<std::string> palavras(std::string_view linha) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < linha.size()) {
    while (i < linha.size() && (linha[i] == ' ' || linha[i] == '\t')) ++i;
    size_t j = i;
    while (j < linha.size() && linha[j] != ' ' && linha[j] != '\t') ++j;
    if (j > i) out.emplace_back(linha.substr(i, j - i));
    i = j;
  }
  return out;
}

bool numero(const std::string& s) {
  // At most nine digits, so the largest value is 999,999,999 and `std::stoul` cannot overflow on
  // what passes here.
  return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string::npos;
}

[[noreturn]] void recusar(size_t linha, const std::string& motivo) {
  throw ValueError("Dicionário .dic inválido na linha " + std::to_string(linha) + ": " + motivo);
}

}  // namespace

// One pass over the lines, with `parte` moving from `antes` to `cabecalho` at the first "%" and to
// `termos` at the second. Blank lines are skipped in every part but still counted, so errors name
// the real line.
DicionarioLido ler_dicionario_dic(std::string_view bruto) {
  const std::string_view texto = dicionarios_interno::texto_utf8(bruto, kFormato);
  dicionarios_interno::Montagem montagem(kFormato);
  std::map<std::string, std::string> categorias;  // number (without leading zeros) → name
  enum { antes, cabecalho, termos } parte = antes;
  size_t numero_linha = 0, ultima_lida = 0;
  // With `<=` an empty text still gives one blank line. At the last line `fim` is the text size,
  // so `inicio` becomes size + 1 and the loop ends.
  for (size_t inicio = 0; inicio <= texto.size();) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string_view::npos) fim = texto.size();
    std::string_view linha = texto.substr(inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    inicio = fim + 1;
    ++numero_linha;
    const std::string aparada = aparar(linha);
    if (aparada.empty()) continue;
    // Kept for the unclosed-header error, which then names the last line with content instead of
    // trailing blanks.
    ultima_lida = numero_linha;
    if (parte == antes) {
      if (aparada != "%") recusar(numero_linha, "o cabeçalho deve começar com uma linha \"%\".");
      parte = cabecalho;
      continue;
    }
    if (parte == cabecalho) {
      if (aparada == "%") {
        if (categorias.empty()) recusar(numero_linha, "o cabeçalho não declara nenhuma categoria.");
        parte = termos;
        continue;
      }
      std::vector<std::string> p = palavras(aparada);
      if (p.size() < 2 || !numero(p[0])) recusar(numero_linha, "esperado o número da categoria seguido do seu nome.");
      std::string nome = aparar(std::string_view(aparada).substr(p[0].size()));
      // Going through a number drops leading zeros: "007" is stored as "7", so a term may cite
      // either form, and declaring both is refused as a duplicate.
      if (!categorias.emplace(std::to_string(std::stoul(p[0])), nome).second)
        recusar(numero_linha, "a categoria " + p[0] + " já foi declarada.");
      continue;
    }
    std::vector<std::string> p = palavras(aparada);
    // Numbers are taken from the end only, so one inside a phrase stays in the term: "top 10 hits
    // 3 5" gives "top 10 hits" in categories 3 and 5.
    size_t primeiro_numero = p.size();
    while (primeiro_numero > 0 && numero(p[primeiro_numero - 1])) --primeiro_numero;
    if (primeiro_numero == 0) recusar(numero_linha, "falta o termo antes dos números das categorias.");
    if (primeiro_numero == p.size()) recusar(numero_linha, "o termo não tem nenhum número de categoria.");
    // Rejoined with single spaces, so tabs or double spaces inside a phrase do not make a
    // different term.
    std::string termo = p[0];
    for (size_t k = 1; k < primeiro_numero; ++k) termo += " " + p[k];
    for (size_t k = primeiro_numero; k < p.size(); ++k) {
      auto c = categorias.find(std::to_string(std::stoul(p[k])));
      if (c == categorias.end()) recusar(numero_linha, "a categoria " + p[k] + " não está no cabeçalho.");
      montagem.termo(c->second, termo);
    }
  }
  if (parte == antes) throw ValueError("Dicionário .dic inválido: falta o cabeçalho entre linhas \"%\".");
  if (parte == cabecalho) recusar(ultima_lida, "o cabeçalho não foi fechado com uma linha \"%\".");
  return montagem.concluir();
}

}  // namespace corvela
