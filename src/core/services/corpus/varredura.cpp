#include "services/corpus/varredura.h"

namespace corvela {

namespace {

bool inicial_de_entidade(char32_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  switch (c) {
    case U'Á':
    case U'É':
    case U'Í':
    case U'Ó':
    case U'Ú':
    case U'Â':
    case U'Ê':
    case U'Ô':
    case U'Ã':
    case U'Õ':
    case U'Ç':
      return true;
    default:
      return false;
  }
}

}  // namespace

size_t fim_de_entidade(std::string_view t, size_t i) {
  size_t j = i;
  if (!inicial_de_entidade(ler_codigo(t, j))) return 0;
  if (i > 0 && eh_caractere_palavra(codigo_anterior(t, i))) return 0;
  // The run of [\w-] after the initial: the end of each of its characters and
  // whether that character is a word character.
  std::vector<std::pair<size_t, bool>> corrida;
  while (j < t.size()) {
    size_t k = j;
    char32_t c = ler_codigo(t, k);
    bool palavra = eh_caractere_palavra(c);
    if (!palavra && c != '-') break;
    corrida.emplace_back(k, palavra);
    j = k;
  }
  // Longest first, as the greedy pattern backtracks: the match may end after
  // the m-th character (m >= 2) where a word boundary lies, i.e. where exactly
  // one of that character and the next is a word character (the character
  // after the run is not one).
  for (size_t m = corrida.size(); m >= 2; --m) {
    bool seguinte = m < corrida.size() && corrida[m].second;
    if (corrida[m - 1].second != seguinte) return corrida[m - 1].first;
  }
  return 0;
}

}  // namespace corvela
