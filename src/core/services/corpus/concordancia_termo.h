#pragma once
// The words of a comment as the reading tools see them (the exploratory
// analysis's tokens, case-folded, with where each lies in the text) and the
// term they look for: a word, a phrase of several words, a "*" wildcard at
// either end of a word, or a regular expression over single words.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/hash_texto.h"

#include "services/corpus/varredura.h"

namespace corvela {

class Regex;

struct Palavra {
  uint32_t inicio = 0, fim = 0;  // bytes of the word in the comment
  std::string forma;             // case-folded
};

using ConjuntoPalavras = std::unordered_set<std::string, HashTexto, std::equal_to<>>;

// The words of the composed text into `palavras` (reused from one comment to
// the next), their bytes counted in `composto.vista()`; the case-folded stop
// words are left out when given.
void palavras_do_texto(const TextoComposto& composto, std::vector<Palavra>& palavras,
                       const ConjuntoPalavras* stopwords = nullptr);
// The stop words as the words are compared with them: case-folded.
ConjuntoPalavras stopwords_dobradas(const std::vector<std::string>& stopwords);

class TermoBusca {
 public:
  // ValueError for a term without words or a regular expression that does not compile.
  TermoBusca(std::string_view termo, bool regex);
  ~TermoBusca();
  TermoBusca(TermoBusca&&) noexcept;
  TermoBusca& operator=(TermoBusca&&) noexcept;

  size_t tamanho() const { return partes_.size(); }
  // Whether the term's words match palavras[i], palavras[i + 1], ….
  bool casa_em(std::span<const Palavra> palavras, size_t i) const;

 private:
  enum class Modo { Exata, Prefixo, Sufixo, Contem, Expressao };
  struct Parte {
    Modo modo;
    std::string forma;
  };
  bool casa_parte(const Parte& parte, const std::string& forma) const;

  std::vector<Parte> partes_;
  std::unique_ptr<Regex> regex_;
};

}  // namespace corvela
