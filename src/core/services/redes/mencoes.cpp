/*
 * Finds @ mentions in comment text and proposes the names they may stand for. It returns views
 * into the text given, which must outlive them, and leaves the choice among candidates to the
 * caller, who knows the authors.
 */
#include "services/redes/mencoes.h"

namespace corvela {

namespace {

// Bytes of UTF-8 sequences count as name characters: names are in any script.
bool caractere_de_nome(unsigned char c) {
  return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

size_t fim_da_palavra(std::string_view s, size_t inicio) {
  size_t i = inicio;
  while (i < s.size() && caractere_de_nome(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

size_t sem_pontuacao_final(std::string_view s, size_t inicio, size_t fim) {
  while (fim > inicio && (s[fim - 1] == '.' || s[fim - 1] == '-')) --fim;
  return fim;
}

}  // namespace

std::vector<std::string_view> inicios_de_mencao(std::string_view texto) {
  std::vector<std::string_view> inicios;
  for (size_t i = texto.find('@'); i != std::string_view::npos; i = texto.find('@', i + 1)) {
    // A name character before the @ marks something like an e-mail address, so "ana@exemplo" is no
    // mention.
    if (i > 0 && caractere_de_nome(static_cast<unsigned char>(texto[i - 1]))) continue;
    if (i + 1 < texto.size() && caractere_de_nome(static_cast<unsigned char>(texto[i + 1])))
      inicios.push_back(texto.substr(i + 1));
  }
  return inicios;
}

std::vector<std::string_view> nomes_candidatos(std::string_view resto) {
  std::vector<std::string_view> nomes;
  size_t fim = fim_da_palavra(resto, 0);
  // Display names may contain spaces, so up to four words are tried. "Ana Maria. oi" gives "Ana",
  // "Ana Maria" and "Ana Maria. oi", with final dots and hyphens dropped from each.
  for (int palavras = 0; palavras < 4; ++palavras) {
    size_t limpo = sem_pontuacao_final(resto, 0, fim);
    if (limpo > 0 && (nomes.empty() || limpo > nomes.back().size())) nomes.push_back(resto.substr(0, limpo));
    // The length test comes first so that resto[fim] is never read past the end. Only a single
    // space joins words; a comma or line break ends the name.
    if (fim + 1 >= resto.size() || resto[fim] != ' ') break;
    size_t proximo = fim_da_palavra(resto, fim + 1);
    if (proximo == fim + 1) break;
    fim = proximo;
  }
  return nomes;
}

std::string_view mencao_inicial(std::string_view texto) {
  size_t i = texto.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos || texto[i] != '@') return {};
  return texto.substr(i + 1);
}

}  // namespace corvela
