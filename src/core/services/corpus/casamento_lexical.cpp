/*
 * Turns dictionary rows into rules and distinct case-folded patterns, and supplies the
 * word-boundary tests that filter the automaton's raw byte matches. Several rules may share one
 * pattern, so a match is reported once and fans out to its rules by index. Folding with origins
 * lets a byte span of the folded text be mapped back to the characters as written.
 */
#include "services/corpus/casamento_lexical.h"

#include <map>
#include <utility>

#include "common/celula.h"
#include "common/unicode.h"
#include "services/corpus/palavras.h"

namespace corvela {

std::vector<std::string> CasadorLexical::com_padroes(CasadorLexical& c, const RecordTable& dicionario) {
  std::map<std::pair<std::string, bool>, uint32_t> indice;
  const Column& categorias = dicionario.column("categoria");
  const Column& termos = dicionario.column("termo");
  for (size_t i = 0; i < dicionario.rows(); ++i) {
    std::string categoria = aparar(_texto(categorias.cells[i]));
    std::string termo = aparar(_texto(termos.cells[i]));
    if (categoria.empty() || termo.empty()) continue;
    const bool prefixo = termo.size() > 1 && termo.back() == '*';
    std::string dobrado = dobrar(prefixo ? std::string_view(termo).substr(0, termo.size() - 1) : termo);
    if (prefixo && aparar(dobrado).empty()) continue;
    // The prefix flag is part of the key: "casa" and "casa*" fold to the same text but end
    // differently, so they stay two patterns.
    auto [pos, novo] = indice.try_emplace({dobrado, prefixo}, static_cast<uint32_t>(c.dobrados_.size()));
    if (novo) {
      c.dobrados_.push_back(std::move(dobrado));
      c.prefixo_.push_back(prefixo);
      c.regras_do_padrao_.emplace_back();
    }
    c.regras_do_padrao_[pos->second].push_back(static_cast<uint32_t>(c.regras_.size()));
    c.regras_.push_back({std::move(categoria), std::move(termo), pos->second});
  }
  return c.dobrados_;
}

// automato_ is declared last in the class, so the other members are already constructed when
// com_padroes fills them through c; declaring it earlier would break that.
CasadorLexical::CasadorLexical(const RecordTable& dicionario) : automato_(com_padroes(*this, dicionario)) {}

bool CasadorLexical::inicio_isolado(std::string_view t, size_t inicio) {
  return inicio == 0 || !eh_caractere_palavra(codigo_anterior(t, inicio));
}

bool CasadorLexical::fim_isolado(std::string_view t, size_t fim) {
  if (fim >= t.size()) return true;
  size_t k = fim;
  return !eh_caractere_palavra(proximo_codigo(t, k));
}

size_t CasadorLexical::fim_da_palavra(std::string_view t, size_t fim) {
  while (fim < t.size()) {
    size_t k = fim;
    if (!eh_caractere_palavra(proximo_codigo(t, k))) break;
    fim = k;
  }
  return fim;
}

TextoDobrado dobrar_com_origem(std::string_view texto) {
  TextoDobrado t;
  t.dobrado.reserve(texto.size());
  t.origem.reserve(texto.size());
  uint32_t posicao = 0;
  for (size_t i = 0; i < texto.size(); ++posicao) {
    const size_t inicio = i;
    proximo_codigo(texto, i);
    dobrar_em(texto.substr(inicio, i - inicio), t.dobrado);
    // A character folded to two bytes adds two entries with the same position; one folded to
    // nothing adds none.
    t.origem.resize(t.dobrado.size(), posicao);
  }
  return t;
}

}  // namespace corvela
