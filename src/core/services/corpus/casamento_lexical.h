#pragma once
// The thematic dictionary as a matcher: which terms occur in a text, and
// where. A term occurs as a whole word or phrase, case folded; a term ending
// in "*" is a prefix: it occurs at the start of any word that begins with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_table.h"
#include "services/corpus/aho_corasick.h"

namespace corvela {

struct RegraLexical {
  std::string categoria;
  std::string termo;  // as written in the dictionary, trimmed
  uint32_t padrao;    // index of its case-folded pattern
};

class CasadorLexical {
 public:
  // Rules from the rows with both `categoria` and `termo`, in table order.
  explicit CasadorLexical(const RecordTable& dicionario);

  const std::vector<RegraLexical>& regras() const { return regras_; }
  size_t padroes() const { return dobrados_.size(); }
  // Rule indices of a pattern, ascending.
  const std::vector<uint32_t>& regras_do_padrao(uint32_t padrao) const { return regras_do_padrao_[padrao]; }

  // Calls encontrou(padrao, inicio, fim) for every occurrence in a case-folded
  // text (`dobrar_em`), as byte offsets into it; a prefix's occurrence runs to
  // the end of its word.
  template <typename F>
  void procurar(std::string_view dobrado, F&& encontrou) const {
    automato_.procurar(dobrado, [&](uint32_t padrao, size_t fim) {
      const size_t inicio = fim - automato_.tamanho_padrao(padrao);
      if (!inicio_isolado(dobrado, inicio)) return;
      if (prefixo_[padrao])
        encontrou(padrao, inicio, fim_da_palavra(dobrado, fim));
      else if (fim_isolado(dobrado, fim))
        encontrou(padrao, inicio, fim);
    });
  }

 private:
  static bool inicio_isolado(std::string_view t, size_t inicio);
  static bool fim_isolado(std::string_view t, size_t fim);
  static size_t fim_da_palavra(std::string_view t, size_t fim);
  static std::vector<std::string> com_padroes(CasadorLexical& c, const RecordTable& dicionario);

  std::vector<RegraLexical> regras_;
  std::vector<std::string> dobrados_;
  std::vector<bool> prefixo_;
  std::vector<std::vector<uint32_t>> regras_do_padrao_;
  AhoCorasick automato_;
};

// A text case folded, with the position (in code points of the original) of
// the character each folded byte came from, so that a match found in the
// folded text can be cut out of the original.
struct TextoDobrado {
  std::string dobrado;
  std::vector<uint32_t> origem;  // one entry per byte of `dobrado`
  // The code point span of the original that the folded bytes [inicio, fim) came from.
  std::pair<size_t, size_t> no_original(size_t inicio, size_t fim) const {
    return {origem[inicio], static_cast<size_t>(origem[fim - 1]) + 1};
  }
};
TextoDobrado dobrar_com_origem(std::string_view texto);

}  // namespace corvela
