/*
 * Cuts a text into case-folded words with their byte ranges and tests whether a search term
 * matches at a given word. The term goes through the same word splitting as the texts, so both
 * sides are compared in the same folded form. A term becomes a list of parts, one per word,
 * matched against consecutive words.
 */
#include "services/corpus/concordancia_termo.h"

#include "common/errors.h"
#include "common/regex.h"
#include "services/corpus/palavras.h"
#include "services/corpus/varredura.h"

namespace corvela {

void palavras_do_texto(const TextoComposto& composto, std::vector<Palavra>& palavras,
                       const ConjuntoPalavras* stopwords) {
  const std::string_view texto = composto.vista();
  // Counts the slots filled for this text; the vector may still hold more from the previous one,
  // and their strings are reused.
  size_t usadas = 0;
  percorrer_tokens(composto, [&](std::string_view token) {
    if (usadas == palavras.size()) palavras.emplace_back();
    Palavra& p = palavras[usadas];
    p.forma.clear();
    dobrar_composto_em(token, p.forma);
    // Returning before the increment leaves the slot free, so the next token overwrites the stop
    // word.
    if (stopwords && stopwords->count(p.forma)) return;
    // The subtraction gives a byte offset only because the token is a view into `texto`.
    p.inicio = static_cast<uint32_t>(token.data() - texto.data());
    p.fim = static_cast<uint32_t>(p.inicio + token.size());
    ++usadas;
  });
  palavras.resize(usadas);
}

ConjuntoPalavras stopwords_dobradas(const std::vector<std::string>& stopwords) {
  ConjuntoPalavras out;
  for (const auto& s : stopwords) out.insert(dobrar(s));
  return out;
}

TermoBusca::TermoBusca(std::string_view termo, bool regex) {
  if (regex) {
    if (termo.empty()) throw ValueError("Informe o termo da busca.");
    // Over case-folded words, so the case of the pattern does not matter either.
    regex_ = std::make_unique<Regex>(termo, Regex::IGNORAR_CAIXA);
    // An expression is a single part, so tamanho() is 1 and it is tested against one word at a
    // time, which it must match whole.
    partes_.push_back({Modo::Expressao, {}});
    return;
  }
  std::vector<Palavra> palavras;
  palavras_do_texto(TextoComposto(termo), palavras);
  for (const Palavra& p : palavras) {
    const bool antes = p.inicio > 0 && termo[p.inicio - 1] == '*';
    const bool depois = p.fim < termo.size() && termo[p.fim] == '*';
    // The star marks the open end: before the word it asks for a suffix, after it for a prefix, on
    // both sides for the form anywhere inside.
    const Modo modo = antes && depois ? Modo::Contem : antes ? Modo::Sufixo : depois ? Modo::Prefixo : Modo::Exata;
    partes_.push_back({modo, p.forma});
  }
  // With no parts, casa_em would find nothing to contradict and match at every position.
  if (partes_.empty()) throw ValueError("Informe o termo da busca.");
}

// Defined here because the header only declares Regex, and unique_ptr needs the complete type to
// delete it.
TermoBusca::~TermoBusca() = default;
TermoBusca::TermoBusca(TermoBusca&&) noexcept = default;
TermoBusca& TermoBusca::operator=(TermoBusca&&) noexcept = default;

bool TermoBusca::casa_parte(const Parte& parte, const std::string& forma) const {
  switch (parte.modo) {
    case Modo::Exata:
      return forma == parte.forma;
    case Modo::Prefixo:
      return forma.starts_with(parte.forma);
    case Modo::Sufixo:
      return forma.ends_with(parte.forma);
    case Modo::Contem:
      return forma.find(parte.forma) != std::string::npos;
    case Modo::Expressao:
      return regex_->full_match(forma);
  }
  return false;
}

bool TermoBusca::casa_em(std::span<const Palavra> palavras, size_t i) const {
  // A phrase must fit in what is left: three parts at i = 4 need at least seven words.
  if (i + partes_.size() > palavras.size()) return false;
  for (size_t k = 0; k < partes_.size(); ++k)
    if (!casa_parte(partes_[k], palavras[i + k].forma)) return false;
  return true;
}

}  // namespace corvela
