#include "services/corpus/exploratory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "common/errors.h"
#include "services/corpus/contagem.h"
#include "services/corpus/palavras.h"
#include "services/corpus/varredura.h"

namespace corvela {

namespace {

struct HashU64 {
  size_t operator()(uint64_t k) const { return misturar(k); }
};
struct Trigrama {
  uint64_t ab;
  uint32_t c;
  bool operator==(const Trigrama&) const = default;
};
struct HashTrigrama {
  size_t operator()(const Trigrama& t) const { return misturar(t.ab ^ misturar(t.c + 0x9e3779b97f4a7c15ULL)); }
};
struct HashTexto {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ConjuntoTexto = std::unordered_set<std::string, HashTexto, std::equal_to<>>;
using ContagemTexto = Contagem<std::string, HashTexto>;

struct ItemPalavra {
  uint32_t chave;
  uint64_t n;
  uint32_t ordem;
};

uint64_t par(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// Distinct case-folded words, numbered in order of first occurrence.
class Vocabulario {
 public:
  uint32_t id(const std::string& palavra) {
    auto [pos, novo] = indice_.try_emplace(palavra, static_cast<uint32_t>(palavras.size()));
    if (novo) {
      palavras.push_back(palavra);
      frequencia.push_back(0);
    }
    return pos->second;
  }
  std::vector<std::string> palavras;
  std::vector<uint64_t> frequencia;

 private:
  std::unordered_map<std::string, uint32_t, HashTexto, std::equal_to<>> indice_;
};

// Not blank after trimming white space.
bool tem_conteudo(std::string_view texto) {
  for (size_t i = 0; i < texto.size();)
    if (!eh_espaco(ler_codigo(texto, i))) return true;
  return false;
}

// Python-style round(x, casas): the nearest value with that many decimals, ties to even.
double arredondar(double x, int casas) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", casas, x);
  return std::strtod(buf, nullptr);
}

ConjuntoTexto dobrar_stopwords(const std::optional<std::vector<std::string>>& stopwords) {
  ConjuntoTexto out;
  if (stopwords)
    for (const auto& s : *stopwords) out.insert(dobrar(s));
  return out;
}

class Analise {
 public:
  explicit Analise(const ParametrosExploratorio& p) : p_(p), stopwords_(dobrar_stopwords(p.stopwords)) {}

  void contar_documento(std::string_view texto);
  ResultadoExploratorio resultado();

 private:
  void contar_tokens(std::string_view texto);
  void contar_ngramas();
  void contar_coocorrencias();
  void contar_superficie(std::string_view texto);

  std::vector<ItemPalavra> palavras_mais_frequentes() const;
  RecordTable tabela_palavras(const std::string& coluna) const;
  RecordTable tabela_hapax() const;
  template <typename K, typename H, typename Nome>
  RecordTable tabela_ngramas(const Contagem<K, H>& c, Nome&& nome) const;
  RecordTable tabela_ngramas_pedidos() const;
  RecordTable tabela_colocacoes() const;
  RecordTable tabela_salientes() const;
  RecordTable tabela_coocorrencias() const;
  RecordTable tabela_texto(const ContagemTexto& c, const std::string& coluna) const;
  RecordTable tabela_descritivos() const;
  Object registro_parametros() const;

  std::string juntar(const uint32_t* ids, size_t n) const;
  std::string nome_bigrama(uint64_t k) const {
    uint32_t ids[2] = {static_cast<uint32_t>(k >> 32), static_cast<uint32_t>(k)};
    return juntar(ids, 2);
  }
  std::string nome_trigrama(const Trigrama& t) const {
    uint32_t ids[3] = {static_cast<uint32_t>(t.ab >> 32), static_cast<uint32_t>(t.ab), t.c};
    return juntar(ids, 3);
  }
  bool sobrevive(uint32_t palavra) const { return vocab_.frequencia[palavra] >= minimo(); }
  uint64_t minimo() const { return static_cast<uint64_t>(p_.frequencia_minima); }
  size_t max_terms() const { return static_cast<size_t>(p_.max_terms); }

  const ParametrosExploratorio& p_;
  const ConjuntoTexto stopwords_;
  Vocabulario vocab_;
  uint64_t documentos_ = 0, com_texto_ = 0, tokens_ = 0;
  Contagem<uint64_t, HashU64> bigramas_, coocorrencias_;
  Contagem<Trigrama, HashTrigrama> trigramas_;
  ContagemTexto ngramas_n_;  // sizes above 3: the ids' bytes as key
  ContagemTexto hashtags_, mencoes_, emojis_, entidades_;
  // Work buffers of the current document.
  std::vector<uint32_t> ids_, distintos_;
  std::vector<uint64_t> chaves_;
  std::vector<Trigrama> trigramas_buf_;
  std::string dobrado_, chave_;
};

void Analise::contar_documento(std::string_view texto) {
  ++documentos_;
  if (tem_conteudo(texto)) ++com_texto_;
  contar_tokens(texto);
  contar_ngramas();
  contar_coocorrencias();
  contar_superficie(texto);
}

void Analise::contar_tokens(std::string_view texto) {
  ids_.clear();
  const size_t min_len = static_cast<size_t>(p_.min_token_len);
  percorrer_tokens(texto, [&](std::string_view token) {
    dobrado_.clear();
    dobrar_em(token, dobrado_);
    if (stopwords_.count(dobrado_) || (min_len > 1 && comprimento(dobrado_) < min_len)) return;
    uint32_t id = vocab_.id(dobrado_);
    ++vocab_.frequencia[id];
    ids_.push_back(id);
  });
  tokens_ += ids_.size();
}

void Analise::contar_ngramas() {
  const size_t n = ids_.size();
  chaves_.clear();
  for (size_t i = 0; i + 1 < n; ++i) chaves_.push_back(par(ids_[i], ids_[i + 1]));
  bigramas_.contar_lote(chaves_.data(), chaves_.size());
  trigramas_buf_.clear();
  for (size_t i = 0; i + 2 < n; ++i) trigramas_buf_.push_back({par(ids_[i], ids_[i + 1]), ids_[i + 2]});
  trigramas_.contar_lote(trigramas_buf_.data(), trigramas_buf_.size());
  const size_t tam = static_cast<size_t>(p_.ngram_n);
  if (tam <= 3) return;
  for (size_t i = 0; i + tam <= n; ++i) {
    chave_.assign(reinterpret_cast<const char*>(&ids_[i]), tam * sizeof(uint32_t));
    ngramas_n_.contar(chave_);
  }
}

void Analise::contar_coocorrencias() {
  distintos_ = ids_;
  std::sort(distintos_.begin(), distintos_.end());
  distintos_.erase(std::unique(distintos_.begin(), distintos_.end()), distintos_.end());
  std::sort(distintos_.begin(), distintos_.end(),
            [&](uint32_t a, uint32_t b) { return vocab_.palavras[a] < vocab_.palavras[b]; });
  constexpr size_t LOTE = 512;
  chaves_.clear();
  for (size_t a = 0; a < distintos_.size(); ++a) {
    for (size_t b = a + 1; b < distintos_.size(); ++b) {
      chaves_.push_back(par(distintos_[a], distintos_[b]));
      if (chaves_.size() == LOTE) {
        coocorrencias_.contar_lote(chaves_.data(), chaves_.size());
        chaves_.clear();
      }
    }
  }
  coocorrencias_.contar_lote(chaves_.data(), chaves_.size());
}

void Analise::contar_superficie(std::string_view texto) {
  auto contar_dobrado = [&](ContagemTexto& c) {
    return [&](std::string_view s) {
      dobrado_.clear();
      dobrar_em(s, dobrado_);
      c.contar(dobrado_);
    };
  };
  percorrer_marcas(texto, '#', contar_dobrado(hashtags_));
  percorrer_marcas(texto, '@', contar_dobrado(mencoes_));
  percorrer_emojis(texto, [&](std::string_view e) { emojis_.contar(std::string(e)); });
  percorrer_entidades(texto, [&](std::string_view e) { entidades_.contar(std::string(e)); });
}

std::string Analise::juntar(const uint32_t* ids, size_t n) const {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += vocab_.palavras[ids[i]];
  }
  return out;
}

RecordTable tabela(std::vector<std::pair<std::string, std::vector<Value>>> colunas,
                   const std::vector<std::string>& tipos) {
  RecordTable t;
  for (size_t i = 0; i < colunas.size(); ++i) t.set_column(colunas[i].first, std::move(colunas[i].second), tipos[i]);
  return t;
}

RecordTable contagens(const std::string& coluna, std::vector<Value> itens, std::vector<Value> n) {
  return tabela({{coluna, std::move(itens)}, {"frequencia", std::move(n)}}, {dtype::OBJECT, dtype::INT64});
}

std::vector<ItemPalavra> Analise::palavras_mais_frequentes() const {
  return mais_frequentes_de<ItemPalavra>(
      [&](auto&& f) {
        for (uint32_t i = 0; i < vocab_.palavras.size(); ++i) f(ItemPalavra{i, vocab_.frequencia[i], i});
      },
      max_terms(), minimo());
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
  if (minimo() <= 1) {
    for (size_t i = 0; i < vocab_.palavras.size() && itens.size() < max_terms(); ++i)
      if (vocab_.frequencia[i] == 1) {
        itens.emplace_back(vocab_.palavras[i]);
        n.emplace_back(int64_t{1});
      }
  }
  return contagens("termo", std::move(itens), std::move(n));
}

template <typename K, typename H, typename Nome>
RecordTable Analise::tabela_ngramas(const Contagem<K, H>& c, Nome&& nome) const {
  std::vector<Value> itens, n;
  for (const auto& it : mais_frequentes(c, max_terms(), minimo())) {
    itens.emplace_back(nome(it.chave));
    n.emplace_back(static_cast<int64_t>(it.n));
  }
  return contagens("n_grama", std::move(itens), std::move(n));
}


RecordTable Analise::tabela_ngramas_pedidos() const {
  switch (p_.ngram_n) {
    case 1: return tabela_palavras("n_grama");
    case 2: return tabela_ngramas(bigramas_, [&](uint64_t k) { return nome_bigrama(k); });
    case 3: return tabela_ngramas(trigramas_, [&](const Trigrama& t) { return nome_trigrama(t); });
    default:
      return tabela_ngramas(ngramas_n_, [&](const std::string& k) {
        return juntar(reinterpret_cast<const uint32_t*>(k.data()), k.size() / sizeof(uint32_t));
      });
  }
}

RecordTable Analise::tabela_colocacoes() const {
  uint64_t soma = 0;
  bigramas_.visitar([&](const auto& b) {
    if (b.n >= minimo()) soma += b.n;
  });
  const double B = static_cast<double>(std::max<uint64_t>(soma, 1));
  const double N = static_cast<double>(std::max<uint64_t>(tokens_, 1));
  std::vector<Value> itens, n, pmi;
  for (const auto& it : mais_frequentes(bigramas_, max_terms(), minimo())) {
    uint32_t ids[2] = {static_cast<uint32_t>(it.chave >> 32), static_cast<uint32_t>(it.chave)};
    double valor = 0.0;
    if (sobrevive(ids[0]) && sobrevive(ids[1])) {
      const double f1 = static_cast<double>(vocab_.frequencia[ids[0]]);
      const double f2 = static_cast<double>(vocab_.frequencia[ids[1]]);
      valor = arredondar(std::log2((it.n / B) / ((f1 / N) * (f2 / N))), 4);
    }
    itens.emplace_back(juntar(ids, 2));
    n.emplace_back(static_cast<int64_t>(it.n));
    pmi.emplace_back(valor);
  }
  std::vector<Value> medida(itens.size(), Value("PMI"));
  return tabela({{"colocacao", std::move(itens)}, {"frequencia", std::move(n)}, {"pmi", std::move(pmi)},
                 {"medida", std::move(medida)}},
                {dtype::OBJECT, dtype::INT64, dtype::FLOAT64, dtype::OBJECT});
}

RecordTable Analise::tabela_salientes() const {
  std::vector<Value> itens, n, relativa;
  for (const ItemPalavra& it : palavras_mais_frequentes()) {
    const uint64_t f = it.n;
    itens.emplace_back(vocab_.palavras[it.chave]);
    n.emplace_back(static_cast<int64_t>(f));
    relativa.emplace_back(tokens_ ? arredondar(static_cast<double>(f) / static_cast<double>(tokens_) * 1000, 4) : 0.0);
  }
  std::vector<Value> medida(itens.size(), Value("frequência relativa por 1.000 tokens"));
  return tabela({{"termo", std::move(itens)}, {"frequencia", std::move(n)},
                 {"frequencia_relativa_1000", std::move(relativa)}, {"medida", std::move(medida)}},
                {dtype::OBJECT, dtype::INT64, dtype::FLOAT64, dtype::OBJECT});
}

RecordTable Analise::tabela_coocorrencias() const {
  std::vector<Value> a, b, n;
  for (const auto& it : mais_frequentes(coocorrencias_, static_cast<size_t>(p_.max_coocorrencias), 1)) {
    a.emplace_back(vocab_.palavras[static_cast<uint32_t>(it.chave >> 32)]);
    b.emplace_back(vocab_.palavras[static_cast<uint32_t>(it.chave)]);
    n.emplace_back(static_cast<int64_t>(it.n));
  }
  return tabela({{"termo_a", std::move(a)}, {"termo_b", std::move(b)}, {"frequencia", std::move(n)}},
                {dtype::OBJECT, dtype::OBJECT, dtype::INT64});
}

RecordTable Analise::tabela_texto(const ContagemTexto& c, const std::string& coluna) const {
  std::vector<Value> itens, n;
  for (const auto& it : mais_frequentes(c, max_terms(), 1)) {
    itens.emplace_back(it.chave);
    n.emplace_back(static_cast<int64_t>(it.n));
  }
  return contagens(coluna, std::move(itens), std::move(n));
}

RecordTable Analise::tabela_descritivos() const {
  int64_t tipos = 0;
  for (uint32_t i = 0; i < vocab_.palavras.size(); ++i) tipos += sobrevive(i);
  const double media =
      documentos_ ? arredondar(static_cast<double>(tokens_) / static_cast<double>(documentos_), 3) : 0.0;
  std::vector<Value> indicadores = {"documentos", "tokens", "tipos_distintos", "media_tokens_por_documento",
                                    "documentos_com_texto"};
  std::vector<Value> valores = {static_cast<int64_t>(documentos_), static_cast<int64_t>(tokens_), tipos, media,
                                static_cast<int64_t>(com_texto_)};
  return tabela({{"indicador", std::move(indicadores)}, {"valor", std::move(valores)}},
                {dtype::OBJECT, dtype::OBJECT});
}

Object Analise::registro_parametros() const {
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

ResultadoExploratorio Analise::resultado() {
  ResultadoExploratorio r;
  r.tabelas.emplace_back("frequencias", tabela_palavras("termo"));
  r.tabelas.emplace_back("hapax", tabela_hapax());
  r.tabelas.emplace_back("ngrams", tabela_ngramas_pedidos());
  r.tabelas.emplace_back("unigramas", tabela_palavras("n_grama"));
  r.tabelas.emplace_back("bigramas", tabela_ngramas(bigramas_, [&](uint64_t k) { return nome_bigrama(k); }));
  r.tabelas.emplace_back("trigramas", tabela_ngramas(trigramas_, [&](const Trigrama& t) { return nome_trigrama(t); }));
  r.tabelas.emplace_back("colocacoes", tabela_colocacoes());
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
  for (const auto& [nome, t] : tabelas)
    if (nome == chave) return t;
  throw ValueError("Tabela desconhecida no resultado exploratório: " + std::string(chave));
}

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
  percorrer_tokens(texto_celula(texto, reserva), [&](std::string_view token) {
    std::string t = dobrar(token);
    if (!removidas.count(t)) out.push_back(std::move(t));
  });
  return out;
}

ResultadoExploratorio analisar_exploratorio(const RecordTable& corpus, const ParametrosExploratorio& p) {
  if (!corpus.has_column(p.coluna_texto))
    throw ValueError("A coluna de texto '" + p.coluna_texto + "' não existe no corpus.");
  for (int64_t limite : {p.min_token_len, p.ngram_n, p.max_terms, p.max_coocorrencias, p.frequencia_minima})
    if (limite < 1) throw ValueError("Os limites da análise devem ser positivos.");
  Analise analise(p);
  std::string reserva;
  for (const Value& v : corpus.column(p.coluna_texto).cells) analise.contar_documento(texto_celula(v, reserva));
  return analise.resultado();
}

}  // namespace corvela
