/*
 * Suggests categories for each text by looking up dictionary terms in it. The dictionary is first
 * reduced to distinct case-folded terms, each pointing back to its rules, and one automaton is
 * built over them. Ranges of rows are then classified in parallel: the automaton and dictionary
 * are shared and only read, while each range writes its own rows of preallocated columns. Those
 * columns are attached to a copy of the corpus once the parallel work is over.
 */
#include "services/corpus/lexical.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/celula.h"
#include "common/errors.h"
#include "common/paralelo.h"
#include "common/unicode.h"
#include "services/auditoria.h"
#include "services/corpus/aho_corasick.h"
#include "services/corpus/colunas_paralelas.h"
#include "services/corpus/palavras.h"

namespace corvela {

namespace {

struct Regra {
  std::string categoria;
  std::string termo;
  uint32_t termo_dobrado;  // index of the case-folded term in the automaton
};

// `termos_dobrados` and `regras_do_termo` run in parallel: position t in both is the term number
// the automaton reports.
struct Dicionario {
  std::vector<Regra> regras;
  std::vector<std::string> termos_dobrados;
  std::vector<std::vector<uint32_t>> regras_do_termo;  // rule indices, ascending
};

// Rules that differ only in case share one term. With "Casa" under A and "casa" under B, term 0 is
// "casa" and its rule list is {0, 1}. Rows with a blank category or term are skipped, so rule
// numbers can fall behind row numbers.
Dicionario montar_dicionario(const RecordTable& dicionario) {
  Dicionario d;
  std::unordered_map<std::string, uint32_t> indice;
  const Column& categorias = dicionario.column("categoria");
  const Column& termos = dicionario.column("termo");
  for (size_t i = 0; i < dicionario.rows(); ++i) {
    std::string categoria = aparar(_texto(categorias.cells[i]));
    std::string termo = aparar(_texto(termos.cells[i]));
    if (categoria.empty() || termo.empty()) continue;
    auto [pos, novo] = indice.try_emplace(dobrar(termo), static_cast<uint32_t>(d.termos_dobrados.size()));
    if (novo) {
      d.termos_dobrados.push_back(pos->first);
      d.regras_do_termo.emplace_back();
    }
    d.regras_do_termo[pos->second].push_back(static_cast<uint32_t>(d.regras.size()));
    d.regras.push_back({std::move(categoria), std::move(termo), pos->second});
  }
  return d;
}

// Neither the code point before `inicio` nor the one at `fim` is a word character.
bool isolado(std::string_view t, size_t inicio, size_t fim) {
  // Offsets are in bytes and `fim` is exclusive. The start and the end of the text count as
  // boundaries, so a term that fills the whole text is accepted.
  if (inicio > 0 && eh_caractere_palavra(codigo_anterior(t, inicio))) return false;
  if (fim < t.size()) {
    size_t k = fim;
    if (eh_caractere_palavra(proximo_codigo(t, k))) return false;
  }
  return true;
}

// Compares by content, since two rules can hold equal strings at different addresses. The list
// keeps only a pointer, so `item` must outlive it; here the items live in the dictionary's rules.
void anexar_unico(std::vector<const std::string*>& lista, const std::string& item) {
  for (const std::string* s : lista)
    if (*s == item) return;
  lista.push_back(&item);
}

std::string juntar(const std::vector<const std::string*>& itens) {
  std::string out;
  for (size_t i = 0; i < itens.size(); ++i) {
    if (i) out += "; ";
    out += *itens[i];
  }
  return out;
}

// The suggested columns of one text, written at row `linha` of `saida`.
struct Classificacao {
  // References to whole columns, indexed by absolute row, so a range needs no offset and no later
  // merge.
  std::vector<Value>& categorias;
  std::vector<Value>& termos;
  std::vector<Value>& confiancas;
};

// Classifies the rows [inicio, fim); its scratch space is its own, so ranges
// run side by side.
void classificar_faixa(const Column& textos, const Dicionario& d, const AhoCorasick& automato, size_t inicio,
                       size_t fim, Classificacao saida) {
  // visto[termo] == linha + 1 once the term has matched in that row.
  std::vector<size_t> visto(d.termos_dobrados.size(), 0);
  // Declared outside the loop and cleared per row, so their storage is reused from one text to the
  // next.
  std::vector<uint32_t> casados, regras;
  std::vector<const std::string*> cats, ters;
  std::string texto, reserva;
  for (size_t linha = inicio; linha < fim; ++linha) {
    texto.clear();
    dobrar_em(texto_celula(textos.cells[linha], reserva), texto);
    casados.clear();
    automato.procurar(texto, [&](uint32_t termo, size_t fim_termo) {
      // A hit inside a longer word is dropped without marking the term, so a later one can still
      // count: in "casaco casa" the first "casa" is followed by "c" and rejected, the second is
      // accepted. Stamping with linha + 1 spares resetting `visto` per row and keeps row 0
      // distinct from the initial 0.
      if (visto[termo] == linha + 1 || !isolado(texto, fim_termo - automato.tamanho_padrao(termo), fim_termo)) return;
      visto[termo] = linha + 1;
      casados.push_back(termo);
    });
    regras.clear();
    for (uint32_t t : casados) regras.insert(regras.end(), d.regras_do_termo[t].begin(), d.regras_do_termo[t].end());
    // Matches arrive in the order the scan finds them; sorting the rule numbers makes categories
    // and terms come out in dictionary order instead.
    std::sort(regras.begin(), regras.end());
    cats.clear();
    ters.clear();
    for (uint32_t r : regras) {
      anexar_unico(cats, d.regras[r].categoria);
      anexar_unico(ters, d.regras[r].termo);
    }
    // Terms are listed as the dictionary spells them, not as the text does, so "Casa" and "casa"
    // both appear when each has a rule.
    saida.categorias[linha] = cats.empty() ? std::string("não classificado") : juntar(cats);
    saida.termos[linha] = juntar(ters);
    saida.confiancas[linha] = ters.empty() ? "baixa" : "alta";
  }
}

}  // namespace

RecordTable classificar_lexical(const RecordTable& corpus, const RecordTable& dicionario,
                                const std::string& coluna_texto) {
  if (!corpus.has_column(coluna_texto))
    throw ValueError("A coluna de texto '" + coluna_texto + "' não foi encontrada.");
  if (!dicionario.has_column("categoria") || !dicionario.has_column("termo"))
    throw ValueError("O dicionário precisa das colunas 'categoria' e 'termo'.");
  const Dicionario d = montar_dicionario(dicionario);
  const AhoCorasick automato(d.termos_dobrados);

  const size_t n = corpus.rows();
  // Sized to n rows up front, so the parallel ranges assign to existing cells and no vector
  // reallocates under another range.
  std::vector<std::vector<Value>> novas = colunas_nulas(5, n);
  std::vector<Value>& categorias = novas[0];
  std::vector<Value>& termos = novas[1];
  std::vector<Value>& origens = novas[2];
  std::vector<Value>& status = novas[3];
  std::vector<Value>& confiancas = novas[4];
  const Column& textos = corpus.column(coluna_texto);
  em_paralelo(n, [&](size_t inicio, size_t fim) {
    classificar_faixa(textos, d, automato, inicio, fim, {categorias, termos, confiancas});
    std::fill(origens.begin() + inicio, origens.begin() + fim, Value("Regra lexical"));
    std::fill(status.begin() + inicio, status.begin() + fim, Value("Sugerido"));
  });

  // The input corpus stays untouched. The columns may be moved out only here, after em_paralelo
  // has finished with the references to them.
  RecordTable t = corpus;
  t.set_column("categorias_lexicais", std::move(categorias), dtype::OBJECT);
  t.set_column("termos_encontrados", std::move(termos), dtype::OBJECT);
  t.set_column("origem_classificacao", std::move(origens), dtype::OBJECT);
  t.set_column("status_revisao", std::move(status), dtype::OBJECT);
  t.set_column("confianca_operacional", std::move(confiancas), dtype::OBJECT);
  registrar_operacao("classificação", "linhas=" + std::to_string(n) + ", regras=" + std::to_string(d.regras.size()));
  return t;
}

}  // namespace corvela
