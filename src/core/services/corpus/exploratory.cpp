/*
 * Counts words, n-grams, co-occurrences, hashtags, mentions, emojis and entity candidates of a
 * corpus and returns them as named tables. `analisar_exploratorio` checks the parameters and feeds
 * each cell to an `Analise`, which fills a vocabulary, a flat array of word numbers and the
 * surface counters. Only after the last document does `resultado` build the tables, working from
 * those counts and not from the texts. `tokenizar` is a separate path for one text: it folds and
 * drops stopwords in the same way, but applies neither the minimum length nor the anonymisation
 * filter.
 */
#include "services/corpus/exploratory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "common/errors.h"
#include "common/hash_texto.h"
#include "services/corpus/contagem.h"
#include "services/corpus/coocorrencias.h"
#include "services/corpus/documentos.h"
#include "services/corpus/marcadores_anonimizacao.h"
#include "services/corpus/ngramas.h"
#include "services/corpus/palavras.h"
#include "services/corpus/varredura.h"

namespace corvela {

namespace {

using ConjuntoTexto = std::unordered_set<std::string, HashTexto, std::equal_to<>>;
using ContagemTexto = Contagem<std::string, HashTexto>;

// `chave` is a word number in the vocabulary. `ordem` holds the same number, since words are
// numbered by first occurrence.
struct ItemPalavra {
  uint32_t chave;
  uint64_t n;
  uint32_t ordem;
};

// Distinct case-folded words, numbered in order of first occurrence.
class Vocabulario {
 public:
  // A new word takes the current size as its number, which is the index it is about to fill.
  // `palavras` and `frequencia` must therefore grow together. The frequency starts at zero, and
  // the caller adds the occurrence.
  uint32_t id(const std::string& palavra) {
    auto [pos, novo] = indice_.try_emplace(palavra, static_cast<uint32_t>(palavras.size()));
    if (novo) {
      palavras.push_back(palavra);
      frequencia.push_back(0);
    }
    return pos->second;
  }
  // Each word's position in code-point order.
  std::vector<uint32_t> postos() const {
    // Sorts the word numbers, then inverts that order. For "c", "a", "b" numbered 0, 1, 2, `ordem`
    // is {1, 2, 0} and `posto` is {2, 0, 1}. Comparing UTF-8 bytes gives the same order as
    // comparing code points.
    std::vector<uint32_t> ordem(palavras.size());
    std::iota(ordem.begin(), ordem.end(), 0u);
    std::sort(ordem.begin(), ordem.end(), [&](uint32_t a, uint32_t b) { return palavras[a] < palavras[b]; });
    std::vector<uint32_t> posto(palavras.size());
    for (uint32_t i = 0; i < ordem.size(); ++i) posto[ordem[i]] = i;
    return posto;
  }
  std::vector<std::string> palavras;
  std::vector<uint64_t> frequencia;

 private:
  std::unordered_map<std::string, uint32_t, HashTexto, std::equal_to<>> indice_;
};

// Not blank after trimming white space.
bool tem_conteudo(std::string_view texto) {
  // The loop has no step of its own: `ler_codigo` moves `i` past each code point it reads. An
  // empty text returns false.
  for (size_t i = 0; i < texto.size();)
    if (!eh_espaco(ler_codigo(texto, i))) return true;
  return false;
}

// Python-style round(x, casas): the nearest value with that many decimals, ties to even.
double arredondar(double x, int casas) {
  // Goes through decimal text so that the exact binary value is rounded, without the error of
  // multiplying by a power of ten first. With two decimals, 0.125 becomes 0.12 and 0.375 becomes
  // 0.38.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", casas, x);
  return std::strtod(buf, nullptr);
}

// Folded once here because tokens are looked up in folded form. No list gives an empty set, which
// removes nothing.
ConjuntoTexto dobrar_stopwords(const std::optional<std::vector<std::string>>& stopwords) {
  ConjuntoTexto out;
  if (stopwords)
    for (const auto& s : *stopwords) out.insert(dobrar(s));
  return out;
}

// `tipos` needs one entry per column, in the same order; the lengths are not compared.
RecordTable tabela(std::vector<std::pair<std::string, std::vector<Value>>> colunas,
                   const std::vector<std::string>& tipos) {
  RecordTable t;
  for (size_t i = 0; i < colunas.size(); ++i) t.set_column(colunas[i].first, std::move(colunas[i].second), tipos[i]);
  return t;
}

RecordTable contagens(const std::string& coluna, std::vector<Value> itens, std::vector<Value> n) {
  return tabela({{coluna, std::move(itens)}, {"frequencia", std::move(n)}}, {dtype::OBJECT, dtype::INT64});
}

// The corpus is read once into word numbers and surface counts; the tables are
// then computed from them.
class Analise {
 public:
  explicit Analise(const ParametrosExploratorio& p) : p_(p), stopwords_(dobrar_stopwords(p.stopwords)) {}

  void contar_documento(std::string_view texto);
  ResultadoExploratorio resultado() const;

 private:
  void contar_tokens(const TextoComposto& texto);
  void contar_superficie(const TextoComposto& texto);

  std::vector<ItemPalavra> palavras_mais_frequentes() const;
  std::vector<NGramaContado> ngramas(ContadorNGramas& contador, size_t tamanho, uint64_t* soma = nullptr) const;
  RecordTable tabela_palavras(const std::string& coluna) const;
  RecordTable tabela_hapax() const;
  RecordTable tabela_ngramas(const std::vector<NGramaContado>& ngramas) const;
  RecordTable tabela_colocacoes(const std::vector<NGramaContado>& bigramas, uint64_t soma_bigramas) const;
  RecordTable tabela_salientes() const;
  RecordTable tabela_coocorrencias() const;
  RecordTable tabela_texto(const ContagemTexto& c, const std::string& coluna) const;
  RecordTable tabela_descritivos() const;
  Object registro_parametros() const;

  std::string juntar(const std::vector<uint32_t>& ids) const;
  // True when the word reaches the minimum frequency. Words below it stay in the vocabulary and in
  // the token total.
  bool sobrevive(uint32_t palavra) const { return vocab_.frequencia[palavra] >= minimo(); }
  // A negative value would wrap to a huge unsigned one in these casts. `analisar_exploratorio`
  // refuses limits below 1 before it builds an `Analise`.
  uint64_t minimo() const { return static_cast<uint64_t>(p_.frequencia_minima); }
  size_t max_terms() const { return static_cast<size_t>(p_.max_terms); }

  // Held by reference, so the parameters must outlive the `Analise`.
  const ParametrosExploratorio& p_;
  const ConjuntoTexto stopwords_;
  Vocabulario vocab_;
  Documentos docs_;
  uint64_t com_texto_ = 0;
  ContagemTexto hashtags_, mencoes_, emojis_, entidades_;
  // Scratch space for the folded form, reused to avoid an allocation per token. It is cleared
  // before each use, and what must last is copied out of it.
  std::string dobrado_;
};

void Analise::contar_documento(std::string_view texto) {
  // Counts texts with visible content, even when the filters later drop all their tokens.
  if (tem_conteudo(texto)) ++com_texto_;
  const TextoComposto composto(texto);
  contar_tokens(composto);
  contar_superficie(composto);
}

void Analise::contar_tokens(const TextoComposto& texto) {
  const size_t min_len = static_cast<size_t>(p_.min_token_len);
  percorrer_tokens(texto, [&](std::string_view token) {
    dobrado_.clear();
    dobrar_composto_em(token, dobrado_);
    // Stopwords and length are both tested on the folded form. A dropped token leaves no gap in
    // the array: if "de" is a stopword, "casa de praia" stores "casa" and "praia" side by side,
    // and they are neighbours for the n-gram pass.
    if ((!stopwords_.empty() && stopwords_.count(dobrado_)) || (min_len > 1 && comprimento(dobrado_) < min_len) ||
        e_marca_de_anonimizacao(dobrado_))
      return;
    uint32_t id = vocab_.id(dobrado_);
    ++vocab_.frequencia[id];
    docs_.tokens.push_back(id);
  });
  // Closed even when no token was kept, so document d stays row d of the corpus and the document
  // count includes blank rows.
  docs_.fechar_documento();
}

// Works on the text itself, so stopwords and the minimum token length do not apply. Hashtags and
// mentions are folded, which counts "#Brasil" and "#brasil" together; emojis and entities keep
// their written form.
void Analise::contar_superficie(const TextoComposto& texto) {
  auto contar_dobrado = [&](ContagemTexto& c) {
    return [&](std::string_view s) {
      dobrado_.clear();
      dobrar_composto_em(s, dobrado_);
      c.contar(dobrado_);
    };
  };
  percorrer_marcas(texto, '#', contar_dobrado(hashtags_));
  percorrer_marcas(texto, '@', contar_dobrado(mencoes_));
  percorrer_emojis(texto, [&](std::string_view e) { emojis_.contar(std::string(e)); });
  percorrer_entidades(texto, [&](std::string_view e) {
    if (!e_marca_de_anonimizacao(e)) entidades_.contar(std::string(e));
  });
}

std::string Analise::juntar(const std::vector<uint32_t>& ids) const {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) out += ' ';
    out += vocab_.palavras[ids[i]];
  }
  return out;
}

std::vector<ItemPalavra> Analise::palavras_mais_frequentes() const {
  // Words are offered in number order, which is order of first occurrence.
  return mais_frequentes_de<ItemPalavra>(
      [&](auto&& f) {
        for (uint32_t i = 0; i < vocab_.palavras.size(); ++i) f(ItemPalavra{i, vocab_.frequencia[i], i});
      },
      max_terms(), minimo());
}

std::vector<NGramaContado> Analise::ngramas(ContadorNGramas& contador, size_t tamanho, uint64_t* soma) const {
  // Single words are already counted in the vocabulary, so the n-gram counter is not used. `soma`
  // is left untouched here; only the bigram call passes one.
  if (tamanho == 1) {
    std::vector<NGramaContado> out;
    for (const ItemPalavra& it : palavras_mais_frequentes()) out.push_back({{it.chave}, it.n});
    return out;
  }
  return contador.mais_frequentes(tamanho, max_terms(), minimo(), soma);
}

RecordTable Analise::tabela_palavras(const std::string& coluna) const {
  std::vector<Value> itens, n;
  for (const ItemPalavra& it : palavras_mais_frequentes()) {
    itens.emplace_back(vocab_.palavras[it.chave]);
    n.emplace_back(static_cast<int64_t>(it.n));
  }
  return contagens(coluna, std::move(itens), std::move(n));
}

RecordTable Analise::tabela_hapax() const {
  std::vector<Value> itens, n;
  // A word seen once is below any minimum above 1, so the table is then empty.
  if (minimo() <= 1) {
    // All entries tie at one occurrence, so the cut at `max_terms` keeps the words that appeared
    // first.
    for (size_t i = 0; i < vocab_.palavras.size() && itens.size() < max_terms(); ++i)
      if (vocab_.frequencia[i] == 1) {
        itens.emplace_back(vocab_.palavras[i]);
        n.emplace_back(int64_t{1});
      }
  }
  return contagens("termo", std::move(itens), std::move(n));
}

RecordTable Analise::tabela_ngramas(const std::vector<NGramaContado>& ngramas) const {
  std::vector<Value> itens, n;
  for (const auto& g : ngramas) {
    itens.emplace_back(juntar(g.palavras));
    n.emplace_back(static_cast<int64_t>(g.n));
  }
  return contagens("n_grama", std::move(itens), std::move(n));
}

// PMI is log2 of the pair's share of bigrams over the product of the two words' shares of tokens.
// With a pair count of 8, B = 64, N = 128 and both words seen 16 times, that is 0.125 / (0.125 ×
// 0.125) = 8, so the value is 3.
RecordTable Analise::tabela_colocacoes(const std::vector<NGramaContado>& bigramas, uint64_t soma_bigramas) const {
  // Both totals are raised to at least 1 so that an empty corpus cannot lead to a division by
  // zero.
  const double B = static_cast<double>(std::max<uint64_t>(soma_bigramas, 1));
  const double N = static_cast<double>(std::max<uint64_t>(docs_.tokens.size(), 1));
  std::vector<Value> itens, n, pmi;
  for (const auto& g : bigramas) {
    const uint32_t w1 = g.palavras[0], w2 = g.palavras[1];
    double valor = 0.0;
    // A pair with a word below the minimum keeps 0.0. Since the minimum is at least 1, both
    // frequencies in the divisor are above zero.
    if (sobrevive(w1) && sobrevive(w2)) {
      const double c = static_cast<double>(g.n);
      const double f1 = static_cast<double>(vocab_.frequencia[w1]);
      const double f2 = static_cast<double>(vocab_.frequencia[w2]);
      valor = arredondar(std::log2((c / B) / ((f1 / N) * (f2 / N))), 4);
    }
    itens.emplace_back(juntar(g.palavras));
    n.emplace_back(static_cast<int64_t>(g.n));
    pmi.emplace_back(valor);
  }
  std::vector<Value> medida(itens.size(), Value("PMI"));
  return tabela({{"colocacao", std::move(itens)},
                 {"frequencia", std::move(n)},
                 {"pmi", std::move(pmi)},
                 {"medida", std::move(medida)}},
                {dtype::OBJECT, dtype::INT64, dtype::FLOAT64, dtype::OBJECT});
}

RecordTable Analise::tabela_salientes() const {
  const uint64_t total = docs_.tokens.size();
  std::vector<Value> itens, n, relativa;
  for (const ItemPalavra& it : palavras_mais_frequentes()) {
    itens.emplace_back(vocab_.palavras[it.chave]);
    n.emplace_back(static_cast<int64_t>(it.n));
    // The base is the number of tokens kept after filtering, not all tokens in the texts: 3
    // occurrences in 2,000 kept tokens give 1.5.
    relativa.emplace_back(total ? arredondar(static_cast<double>(it.n) / static_cast<double>(total) * 1000, 4) : 0.0);
  }
  std::vector<Value> medida(itens.size(), Value("frequência relativa por 1.000 tokens"));
  return tabela({{"termo", std::move(itens)},
                 {"frequencia", std::move(n)},
                 {"frequencia_relativa_1000", std::move(relativa)},
                 {"medida", std::move(medida)}},
                {dtype::OBJECT, dtype::INT64, dtype::FLOAT64, dtype::OBJECT});
}

RecordTable Analise::tabela_coocorrencias() const {
  std::vector<Value> a, b, n;
  for (const ParContado& par :
       pares_mais_frequentes(docs_, vocab_.postos(), static_cast<size_t>(p_.max_coocorrencias))) {
    a.emplace_back(vocab_.palavras[par.a]);
    b.emplace_back(vocab_.palavras[par.b]);
    n.emplace_back(static_cast<int64_t>(par.n));
  }
  return tabela({{"termo_a", std::move(a)}, {"termo_b", std::move(b)}, {"frequencia", std::move(n)}},
                {dtype::OBJECT, dtype::OBJECT, dtype::INT64});
}

RecordTable Analise::tabela_texto(const ContagemTexto& c, const std::string& coluna) const {
  std::vector<Value> itens, n;
  // The minimum is fixed at 1: `frequencia_minima` governs words and n-grams, not these surface
  // counts.
  for (const auto& it : mais_frequentes(c, max_terms(), 1)) {
    itens.emplace_back(it.chave);
    n.emplace_back(static_cast<int64_t>(it.n));
  }
  return contagens(coluna, std::move(itens), std::move(n));
}

RecordTable Analise::tabela_descritivos() const {
  int64_t tipos = 0;
  // Adds 1 for each word that reaches the minimum. The token total below still includes the
  // occurrences of rarer words, so the two figures have different bases.
  for (uint32_t i = 0; i < vocab_.palavras.size(); ++i) tipos += sobrevive(i);
  const uint64_t documentos = docs_.quantidade(), tokens = docs_.tokens.size();
  // Blank documents are in the divisor too. For example, 7 tokens in 3 documents give 2.333.
  const double media = documentos ? arredondar(static_cast<double>(tokens) / static_cast<double>(documentos), 3) : 0.0;
  std::vector<Value> indicadores = {"documentos", "tokens", "tipos_distintos", "media_tokens_por_documento",
                                    "documentos_com_texto"};
  std::vector<Value> valores = {static_cast<int64_t>(documentos), static_cast<int64_t>(tokens), tipos, media,
                                static_cast<int64_t>(com_texto_)};
  // `valor` is an object column because it mixes integer counts with a decimal mean.
  return tabela({{"indicador", std::move(indicadores)}, {"valor", std::move(valores)}}, {dtype::OBJECT, dtype::OBJECT});
}

Object Analise::registro_parametros() const {
  // Sorted so that the record is the same whatever the hash set's order. It lists the folded
  // stopwords without repeats, not the list as given.
  std::set<std::string> ordenadas(stopwords_.begin(), stopwords_.end());
  List stopwords(ordenadas.begin(), ordenadas.end());
  Object o;
  o.set("coluna_texto", p_.coluna_texto);
  o.set("min_token_len", p_.min_token_len);
  o.set("ngram_n", p_.ngram_n);
  o.set("frequencia_minima", p_.frequencia_minima);
  o.set("ngramas_disponiveis", List{1, 2, 3});
  o.set("stopwords", std::move(stopwords));
  o.set("unidade_coocorrencia", "mesmo comentário");
  o.set("medida_colocacao", "PMI em bigramas");
  o.set("medida_termos_salientes", "frequência relativa por 1.000 tokens");
  o.set("entidades", "candidatos superficiais; exigem revisão humana");
  return o;
}

// Must run after the last document, since every table reads the finished counts.
ResultadoExploratorio Analise::resultado() const {
  ContadorNGramas contador(docs_, vocab_.palavras.size());
  uint64_t soma_bigramas = 0;
  // This call also fills `soma_bigramas`, which the PMI needs, so it has to come before the
  // collocations table.
  const auto bigramas = ngramas(contador, 2, &soma_bigramas);
  const auto trigramas = ngramas(contador, 3);
  const size_t n = static_cast<size_t>(p_.ngram_n);
  // Sizes 2 and 3 reuse the lists already made. Size 1 comes from the word counts, and larger
  // sizes are counted here.
  const auto pedidos = n == 2 ? bigramas : n == 3 ? trigramas : ngramas(contador, n);

  ResultadoExploratorio r;
  r.tabelas.emplace_back("frequencias", tabela_palavras("termo"));
  r.tabelas.emplace_back("hapax", tabela_hapax());
  r.tabelas.emplace_back("ngrams", tabela_ngramas(pedidos));
  r.tabelas.emplace_back("unigramas", tabela_palavras("n_grama"));
  r.tabelas.emplace_back("bigramas", tabela_ngramas(bigramas));
  r.tabelas.emplace_back("trigramas", tabela_ngramas(trigramas));
  r.tabelas.emplace_back("colocacoes", tabela_colocacoes(bigramas, soma_bigramas));
  r.tabelas.emplace_back("termos_salientes", tabela_salientes());
  r.tabelas.emplace_back("coocorrencias", tabela_coocorrencias());
  r.tabelas.emplace_back("hashtags", tabela_texto(hashtags_, "hashtag"));
  r.tabelas.emplace_back("emojis", tabela_texto(emojis_, "emoji"));
  r.tabelas.emplace_back("mencoes", tabela_texto(mencoes_, "mencao"));
  r.tabelas.emplace_back("entidades_superficiais", tabela_texto(entidades_, "entidade_candidata"));
  r.tabelas.emplace_back("entidades_candidatas", tabela_texto(entidades_, "entidade_candidata"));
  r.tabelas.emplace_back("descritivos", tabela_descritivos());
  r.parametros = registro_parametros();
  return r;
}

}  // namespace

const RecordTable& ResultadoExploratorio::tabela(std::string_view chave) const {
  // Returns a reference into this result, so it is valid only while the result lives and its
  // tables are unchanged.
  for (const auto& [nome, t] : tabelas)
    if (nome == chave) return t;
  throw ValueError("Tabela desconhecida no resultado exploratório: " + std::string(chave));
}

// Each table becomes a list of its rows under the table's name, and the parameters go in beside
// them.
Object ResultadoExploratorio::como_objeto() const {
  Object o;
  for (const auto& [nome, t] : tabelas) {
    List linhas;
    for (size_t i = 0; i < t.rows(); ++i) linhas.emplace_back(t.row(i));
    o.set(nome, std::move(linhas));
  }
  o.set("parametros", parametros);
  return o;
}

std::vector<std::string> tokenizar(const Value& texto, const std::optional<std::vector<std::string>>& stopwords) {
  const ConjuntoTexto removidas = dobrar_stopwords(stopwords);
  std::string reserva;
  std::vector<std::string> out;
  const TextoComposto composto(texto_celula(texto, reserva));
  percorrer_tokens(composto, [&](std::string_view token) {
    std::string t;
    dobrar_composto_em(token, t);
    if (!removidas.count(t)) out.push_back(std::move(t));
  });
  return out;
}

ResultadoExploratorio analisar_exploratorio(const RecordTable& corpus, const ParametrosExploratorio& p,
                                            const Acompanhamento& acompanhamento) {
  if (!corpus.has_column(p.coluna_texto))
    throw ValueError("A coluna de texto '" + p.coluna_texto + "' não existe no corpus.");
  // Checked before any text is read, because these values are later cast to unsigned types.
  for (int64_t limite : {p.min_token_len, p.ngram_n, p.max_terms, p.max_coocorrencias, p.frequencia_minima})
    if (limite < 1) throw ValueError("Os limites da análise devem ser positivos.");
  Analise analise(p);
  std::string reserva;
  const auto& textos = corpus.column(p.coluna_texto).cells;
  const size_t n = textos.size();
  // An empty corpus reports 0 of 0 here, skips the loop and still returns every table.
  acompanhamento.avancar(0, n);
  for (size_t i = 0; i < n; ++i) {
    analise.contar_documento(texto_celula(textos[i], reserva));
    // Reports at each full batch and at the last row. One condition covers both, so a corpus that
    // ends exactly on a batch boundary reports its end once.
    if ((i + 1) % LINHAS_POR_LOTE == 0 || i + 1 == n) acompanhamento.avancar(i + 1, n);
  }
  return analise.resultado();
}

}  // namespace corvela
