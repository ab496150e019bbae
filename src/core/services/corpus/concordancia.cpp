/*
 * Searches the corpus in blocks of rows, each split into ranges with their own Busca, and joins
 * the partial results in the order they are returned. Each text is cut into words, the term is
 * tried at every word position, and a hit becomes a line plus, when a side was asked for, a sort
 * key. Sorting and the final cut to the limit come after the search, and the keys are then
 * dropped. A separate step turns the lines into a table by taking their rows again, so it needs
 * the same corpus the lines came from.
 */
#include "services/corpus/concordancia.h"

#include <algorithm>
#include <span>

#include "common/errors.h"
#include "common/espacos.h"
#include "services/corpus/concordancia_faixas.h"
#include "services/corpus/concordancia_termo.h"
#include "services/corpus/palavras.h"

namespace corvela {

namespace {

// Rows searched between two checks of the limit: small enough that the first
// lines of a frequent word come at once, large enough to keep every core busy.
constexpr size_t BLOCO = 1 << 16;

// A found line with the key it is sorted by: the case-folded words outward
// from the term, separated by a byte that sorts below every character.
struct Achado {
  LinhaConcordancia linha;
  std::string chave;
};

std::string trecho(std::string_view texto, size_t inicio, size_t fim) {
  std::string out;
  normalizar_espacos(texto.substr(inicio, fim - inicio), out);
  return out;
}

class Busca {
 public:
  // The parameters are kept by reference and must outlive the search. The cast relies on validar
  // having refused a window below 1, since a negative one would become a huge size_t.
  Busca(const ParametrosConcordancia& p) : p_(p), termo_(p.termo, p.regex), janela_(static_cast<size_t>(p.janela)) {}

  void buscar(size_t linha, std::string_view escrito, std::vector<Achado>& out) {
    // Contexts are cut from the composed text the word offsets count in.
    const TextoComposto composto(escrito);
    const std::string_view texto = composto.vista();
    palavras_do_texto(composto, palavras_);
    const std::span<const Palavra> ps(palavras_);
    for (size_t i = 0; i < ps.size(); ++i) {
      if (!termo_.casa_em(ps, i)) continue;
      const size_t fim = i + termo_.tamanho();
      // Both bounds are clamped to the text, and the right one is exclusive. With five words, a
      // one-word term at i = 1 and a window of 2: fim is 2, antes is 0 (just one word is available
      // on the left) and depois is 4, so words 2 and 3 form the right side.
      const size_t antes = i >= janela_ ? i - janela_ : 0;
      const size_t depois = std::min(ps.size(), fim + janela_);
      Achado a;
      a.linha.linha = linha;
      a.linha.esquerda = trecho(texto, ps[antes].inicio, ps[i].inicio);
      a.linha.termo = trecho(texto, ps[i].inicio, ps[fim - 1].fim);
      // The right side starts where the term's last word ends, so punctuation just after the term
      // belongs to it. When the term ends the text, fim equals depois and the side is left empty.
      a.linha.direita = fim < depois ? trecho(texto, ps[fim - 1].fim, ps[depois - 1].fim) : std::string();
      // Walks from the nearest word outward, so the nearest one decides the order first. For "gato
      // preto dorme" with the term "dorme" and a window of 2 the key is "preto", separator,
      // "gato", separator. A term with no neighbour on that side has an empty key and sorts first.
      if (p_.ordenar == OrdemConcordancia::Esquerda)
        for (size_t k = i; k-- > antes;) (a.chave += ps[k].forma) += '\x01';
      if (p_.ordenar == OrdemConcordancia::Direita)
        for (size_t k = fim; k < depois; ++k) (a.chave += ps[k].forma) += '\x01';
      out.push_back(std::move(a));
    }
  }

 private:
  const ParametrosConcordancia& p_;
  TermoBusca termo_;
  size_t janela_;
  // Refilled for every text to reuse its storage, so a Busca must not be shared between ranges
  // running at once.
  std::vector<Palavra> palavras_;
};

void validar(const RecordTable& corpus, const ParametrosConcordancia& p) {
  if (!corpus.has_column(p.coluna_texto))
    throw ValueError("A coluna de texto '" + p.coluna_texto + "' não existe no corpus.");
  if (p.janela < 1) throw ValueError("A janela deve ter pelo menos uma palavra.");
  if (p.limite < 0) throw ValueError("O limite de linhas não pode ser negativo.");
}

}  // namespace

std::vector<LinhaConcordancia> concordancia(const RecordTable& corpus, const ParametrosConcordancia& p) {
  validar(corpus, p);
  const TermoBusca conferido(p.termo, p.regex);  // refuses a bad term before any range starts
  const auto& textos = corpus.column(p.coluna_texto).cells;
  const size_t limite = static_cast<size_t>(p.limite);
  // Stopping early is right just for corpus order: under a sort, a line from the last row could
  // belong at the top, so every row has to be searched.
  const bool para_no_limite = limite > 0 && p.ordenar == OrdemConcordancia::Ordem;
  // Without a limit to stop at, the whole corpus is one block, spread over every core.
  const size_t passo = para_no_limite ? BLOCO : std::max<size_t>(corpus.rows(), 1);
  std::vector<Achado> achados;
  for (size_t bloco = 0; bloco < corpus.rows(); bloco += passo) {
    auto parciais = por_faixas<std::vector<Achado>>(bloco, std::min(corpus.rows(), bloco + passo),
                                                    [&](size_t inicio, size_t fim, std::vector<Achado>& out) {
                                                      Busca busca(p);
                                                      std::string reserva;
                                                      for (size_t r = inicio; r < fim; ++r)
                                                        busca.buscar(r, texto_celula(textos[r], reserva), out);
                                                    });
    for (auto& parcial : parciais) std::move(parcial.begin(), parcial.end(), std::back_inserter(achados));
    // Blocks are searched whole, so achados may already hold more lines than the limit here; the
    // resize after the sort trims them.
    if (para_no_limite && achados.size() >= limite) break;
  }
  if (p.ordenar != OrdemConcordancia::Ordem)
    std::stable_sort(achados.begin(), achados.end(),
                     [](const Achado& a, const Achado& b) { return a.chave < b.chave; });
  // Cutting after the sort keeps the first lines of the requested order, not the first ones found.
  if (limite > 0 && achados.size() > limite) achados.resize(limite);
  std::vector<LinhaConcordancia> linhas;
  linhas.reserve(achados.size());
  for (Achado& a : achados) linhas.push_back(std::move(a.linha));
  return linhas;
}

RecordTable tabela_concordancia(const RecordTable& corpus, const std::vector<LinhaConcordancia>& linhas,
                                bool outras_colunas) {
  std::vector<size_t> posicoes;
  posicoes.reserve(linhas.size());
  // A row with several occurrences is repeated here, once per line, so that row n of the taken
  // table matches line n and the columns can be set side by side.
  for (const auto& l : linhas) posicoes.push_back(l.linha);
  const RecordTable linhas_do_corpus = corpus.take(posicoes);
  auto coluna_ou_nulos = [&](const char* nome) {
    return linhas_do_corpus.has_column(nome) ? linhas_do_corpus.column(nome).cells
                                             : CelulasColuna(std::vector<Value>(linhas.size()));
  };
  std::vector<Value> esquerda, termo, direita;
  for (const auto& l : linhas) {
    esquerda.emplace_back(l.esquerda);
    termo.emplace_back(l.termo);
    direita.emplace_back(l.direita);
  }
  RecordTable t;
  t.set_column("record_id", coluna_ou_nulos("record_id"), dtype::OBJECT);
  t.set_column("video_id", coluna_ou_nulos("video_id"), dtype::OBJECT);
  t.set_column("esquerda", std::move(esquerda), dtype::OBJECT);
  t.set_column("termo", std::move(termo), dtype::OBJECT);
  t.set_column("direita", std::move(direita), dtype::OBJECT);
  // A corpus column named like one already set, such as "termo", is skipped; otherwise it would
  // compete with the concordance's own column.
  if (outras_colunas)
    for (const Column& c : linhas_do_corpus.columns())
      if (!t.has_column(c.name)) t.set_column(c.name, c.cells, c.dtype);
  return t;
}

}  // namespace corvela
