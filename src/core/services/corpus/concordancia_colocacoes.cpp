/*
 * Counts words over the whole corpus and again inside the windows around a node, then scores each
 * windowed word from the two counts. Each row range fills its own Parcial through its own
 * Contador, so no counter is shared while ranges run; the partials are added up afterwards. Scores
 * are computed from the totals, since association measures of separate ranges could not simply be
 * summed. The frequency filter also waits for the totals, because a word may be rare in each range
 * and still frequent enough overall.
 */
#include "services/corpus/concordancia_colocacoes.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "common/errors.h"
#include "services/corpus/concordancia_faixas.h"
#include "services/corpus/concordancia_termo.h"
#include "services/corpus/palavras.h"

namespace corvela {

namespace {

using Contagens = std::unordered_map<std::string, uint64_t, HashTexto, std::equal_to<>>;

// Serves both as the counts of one range and as their sum. Each field is a plain count, so adding
// partials gives the same totals however the rows were split.
struct Parcial {
  Contagens corpus, janelas;
  uint64_t ocorrencias = 0, tokens = 0, tokens_nas_janelas = 0;
};

// State of one word position in the current text: outside every window, inside at least one, or
// part of the node itself. No takes precedence over Janela.
enum Marca : uint8_t { Fora, Janela, No };

class Contador {
 public:
  Contador(const ParametrosColocacoes& p, const ConjuntoPalavras& stopwords)
      : termo_(p.termo, false), janela_(static_cast<size_t>(p.janela)), stopwords_(stopwords) {}

  // Corpus counts and window counts come from the same filtered word list. Stopwords are therefore
  // missing from tokens as well, and a window reaches past them to the next kept words.
  void contar(std::string_view texto, Parcial& out) {
    palavras_do_texto(TextoComposto(texto), palavras_, stopwords_.empty() ? nullptr : &stopwords_);
    const std::span<const Palavra> ps(palavras_);
    out.tokens += ps.size();
    for (const Palavra& p : ps) contar_em(out.corpus, p.forma);
    marcar_janelas(ps, out);
    for (size_t i = 0; i < ps.size(); ++i) {
      if (marcas_[i] != Janela) continue;
      ++out.tokens_nas_janelas;
      contar_em(out.janelas, ps[i].forma);
    }
  }

 private:
  static void contar_em(Contagens& c, const std::string& forma) {
    // Looks the word up before inserting, so that a repeated word costs no new key.
    auto it = c.find(forma);
    if (it == c.end())
      c.emplace(forma, 1);
    else
      ++it->second;
  }

  // The union of the node's windows, without the node's own words: a word
  // near two occurrences is counted once.
  void marcar_janelas(std::span<const Palavra> ps, Parcial& out) {
    marcas_.assign(ps.size(), Fora);
    for (size_t i = 0; i < ps.size(); ++i) {
      if (!termo_.casa_em(ps, i)) continue;
      ++out.ocorrencias;
      const size_t fim = i + termo_.tamanho();
      const size_t antes = i >= janela_ ? i - janela_ : 0;
      const size_t depois = std::min(ps.size(), fim + janela_);
      // Marks just the free positions, so an earlier node word stays No; the loop after it then
      // overwrites any window mark on this occurrence. For the words a N b N c, node N and window
      // 2, the first hit marks positions 0 to 3 and sets 1 to No, the second adds 4 and sets 3 to
      // No. That gives two occurrences and three window tokens: a, b and c.
      for (size_t k = antes; k < depois; ++k)
        if (marcas_[k] == Fora) marcas_[k] = Janela;
      for (size_t k = i; k < fim; ++k) marcas_[k] = No;
    }
  }

  TermoBusca termo_;
  size_t janela_;
  const ConjuntoPalavras& stopwords_;
  // Both buffers are reused from text to text. marcas_ is reset to the length of the current word
  // list before each marking, so the two stay parallel.
  std::vector<Palavra> palavras_;
  std::vector<Marca> marcas_;
};

double valor_da_medida(const Colocado& c, MedidaAssociacao m) {
  switch (m) {
    case MedidaAssociacao::PMI:
      return c.medidas.pmi;
    case MedidaAssociacao::T:
      return c.medidas.t;
    case MedidaAssociacao::Dice:
      return c.medidas.dice;
    case MedidaAssociacao::LL:
      break;
  }
  return c.medidas.ll;
}

void validar(const RecordTable& corpus, const ParametrosColocacoes& p) {
  if (!corpus.has_column(p.coluna_texto))
    throw ValueError("A coluna de texto '" + p.coluna_texto + "' não existe no corpus.");
  if (p.janela < 1) throw ValueError("A janela deve ter pelo menos uma palavra.");
  if (p.min_freq < 1) throw ValueError("A frequência mínima deve ser positiva.");
}

}  // namespace

ResultadoColocacoes colocacoes(const RecordTable& corpus, const ParametrosColocacoes& p) {
  validar(corpus, p);
  // Not used further: building it here lets a bad term fail before any range starts.
  const TermoBusca conferido(p.termo, false);
  const ConjuntoPalavras stopwords = stopwords_dobradas(p.stopwords);
  const auto& textos = corpus.column(p.coluna_texto).cells;
  auto parciais = por_faixas<Parcial>(0, corpus.rows(), [&](size_t inicio, size_t fim, Parcial& out) {
    Contador contador(p, stopwords);
    std::string reserva;
    for (size_t r = inicio; r < fim; ++r) contador.contar(texto_celula(textos[r], reserva), out);
  });
  Parcial total;
  for (Parcial& parcial : parciais) {
    for (const auto& [forma, n] : parcial.corpus) total.corpus[forma] += n;
    for (const auto& [forma, n] : parcial.janelas) total.janelas[forma] += n;
    total.ocorrencias += parcial.ocorrencias;
    total.tokens += parcial.tokens;
    total.tokens_nas_janelas += parcial.tokens_nas_janelas;
  }
  ResultadoColocacoes r{{}, total.ocorrencias, total.tokens, total.tokens_nas_janelas};
  // The map's iteration order is unspecified; the sort below, with ties broken by word, is what
  // fixes the order of the result.
  for (const auto& [forma, n] : total.janelas) {
    if (n < static_cast<uint64_t>(p.min_freq)) continue;
    // Every windowed word was also counted in the corpus map from the same list, so the key exists
    // and no_corpus is at least n.
    const uint64_t no_corpus = total.corpus[forma];
    r.colocados.push_back({forma, n, no_corpus, medir_colocacao({n, r.tokens_nas_janelas, no_corpus, r.tokens})});
  }
  std::sort(r.colocados.begin(), r.colocados.end(), [&](const Colocado& a, const Colocado& b) {
    // The two values are compared for inequality first so that equal scores fall through to the
    // word, in ascending byte order.
    const double va = valor_da_medida(a, p.medida), vb = valor_da_medida(b, p.medida);
    return va != vb ? va > vb : a.palavra < b.palavra;
  });
  return r;
}

RecordTable tabela_colocacoes(const ResultadoColocacoes& r) {
  std::vector<Value> palavra, coocorrencia, corpus, ll, pmi, t, dice;
  for (const Colocado& c : r.colocados) {
    palavra.emplace_back(c.palavra);
    // The counts are unsigned while the table's integer columns are signed 64-bit, hence the
    // casts.
    coocorrencia.emplace_back(static_cast<int64_t>(c.freq_coocorrencia));
    corpus.emplace_back(static_cast<int64_t>(c.freq_corpus));
    ll.emplace_back(c.medidas.ll);
    pmi.emplace_back(c.medidas.pmi);
    t.emplace_back(c.medidas.t);
    dice.emplace_back(c.medidas.dice);
  }
  RecordTable tabela;
  tabela.set_column("palavra", std::move(palavra), dtype::OBJECT);
  tabela.set_column("freq_coocorrencia", std::move(coocorrencia), dtype::INT64);
  tabela.set_column("freq_corpus", std::move(corpus), dtype::INT64);
  tabela.set_column("ll", std::move(ll), dtype::FLOAT64);
  tabela.set_column("pmi", std::move(pmi), dtype::FLOAT64);
  tabela.set_column("t", std::move(t), dtype::FLOAT64);
  tabela.set_column("dice", std::move(dice), dtype::FLOAT64);
  return tabela;
}

}  // namespace corvela
