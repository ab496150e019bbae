#include "services/corpus/ngramas.h"

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>

#include "services/corpus/contagem.h"

namespace corvela {

namespace {

struct HashU64 {
  size_t operator()(uint64_t k) const { return misturar(k); }
};
struct HashTexto {
  size_t operator()(const std::string& s) const { return std::hash<std::string_view>{}(s); }
};

// N-grams packed into 64 bits when the word numbers are small enough.
struct Empacotado {
  using Chave = uint64_t;
  using Hash = HashU64;
  unsigned bits;
  Chave chave(const uint32_t* p, size_t n) const {
    uint64_t k = 0;
    for (size_t i = 0; i < n; ++i) k = (k << bits) | p[i];
    return k;
  }
  std::vector<uint32_t> palavras(Chave k, size_t n) const {
    std::vector<uint32_t> out(n);
    for (size_t i = n; i-- > 0; k >>= bits) out[i] = static_cast<uint32_t>(k & ((uint64_t{1} << bits) - 1));
    return out;
  }
};

// Otherwise the word numbers' bytes.
struct EmBytes {
  using Chave = std::string;
  using Hash = HashTexto;
  Chave chave(const uint32_t* p, size_t n) const { return Chave(reinterpret_cast<const char*>(p), n * sizeof(uint32_t)); }
  std::vector<uint32_t> palavras(const Chave& k, size_t n) const {
    std::vector<uint32_t> out(n);
    std::copy_n(reinterpret_cast<const uint32_t*>(k.data()), n, out.data());
    return out;
  }
};

// Exact counts of every n-gram of size `tamanho` whose (j-1)-grams, at every
// level j, were counted at least `limiar` times: all n-grams counted
// `limiar` times or more are among them.
template <typename Forma>
Contagem<typename Forma::Chave, typename Forma::Hash> contar_acima(const Forma& forma, const Documentos& docs,
                                                                 const std::vector<uint64_t>& frequencia,
                                                                 size_t tamanho, uint64_t limiar) {
  using Chave = typename Forma::Chave;
  // ok[p]: the (j-1)-gram starting at token p reached the threshold.
  std::vector<uint8_t> ok(docs.tokens.size());
  for (size_t p = 0; p < ok.size(); ++p) ok[p] = frequencia[docs.tokens[p]] >= limiar;
  std::vector<Chave> lote;
  for (size_t j = 2;; ++j) {
    Contagem<Chave, typename Forma::Hash> contagem;
    auto candidata = [&](uint64_t inicio, size_t i) { return ok[inicio + i] && ok[inicio + i + 1]; };
    for (size_t d = 0; d < docs.quantidade(); ++d) {
      auto doc = docs.documento(d);
      lote.clear();
      for (size_t i = 0; i + j <= doc.size(); ++i)
        if (candidata(docs.inicio[d], i)) lote.push_back(forma.chave(&doc[i], j));
      contagem.contar_lote(lote.data(), lote.size());
    }
    if (j == tamanho) return contagem;
    std::vector<uint8_t> proximo(ok.size(), 0);
    for (size_t d = 0; d < docs.quantidade(); ++d) {
      auto doc = docs.documento(d);
      for (size_t i = 0; i + j <= doc.size(); ++i)
        proximo[docs.inicio[d] + i] = candidata(docs.inicio[d], i) && contagem.quantos(forma.chave(&doc[i], j)) >= limiar;
    }
    ok.swap(proximo);
  }
}

template <typename Forma>
std::vector<NGramaContado> mais_frequentes_com(const Forma& forma, const Documentos& docs,
                                               const std::vector<uint64_t>& frequencia, size_t tamanho, size_t k,
                                               uint64_t minimo, uint64_t* soma_filtrada) {
  uint64_t janelas = 0;
  for (size_t d = 0; d < docs.quantidade(); ++d) {
    size_t n = docs.documento(d).size();
    if (n >= tamanho) janelas += n - tamanho + 1;
  }
  if (soma_filtrada && minimo <= 1) *soma_filtrada = janelas;

  // First guess: the k-th word frequency; the sum of filtered counts needs
  // every n-gram of the minimum, so it starts there.
  uint64_t limiar = minimo;
  if (!(soma_filtrada && minimo > 1)) {
    std::vector<uint64_t> f = frequencia;
    if (!f.empty()) {
      const size_t pos = std::min(k, f.size()) - 1;
      std::nth_element(f.begin(), f.begin() + static_cast<long>(pos), f.end(), std::greater<>());
      limiar = std::max(minimo, f[pos]);
    }
  }
  while (true) {
    auto contagem = contar_acima(forma, docs, frequencia, tamanho, limiar);
    size_t acima = 0;
    uint64_t soma = 0;
    contagem.visitar([&](const auto& it) {
      acima += it.n >= limiar;
      if (it.n >= minimo) soma += it.n;
    });
    if (acima >= k || limiar == minimo) {
      if (soma_filtrada && minimo > 1) *soma_filtrada = soma;
      std::vector<NGramaContado> out;
      for (const auto& it : mais_frequentes(contagem, k, minimo)) out.push_back({forma.palavras(it.chave, tamanho), it.n});
      return out;
    }
    limiar = std::max(minimo, limiar / 4);
  }
}

}  // namespace

std::vector<NGramaContado> ngramas_mais_frequentes(const Documentos& docs, const std::vector<uint64_t>& frequencia,
                                                   size_t tamanho, size_t k, uint64_t minimo,
                                                   uint64_t* soma_filtrada) {
  const unsigned bits = std::max(1u, static_cast<unsigned>(std::bit_width(frequencia.size())));
  if (bits * tamanho <= 64) return mais_frequentes_com(Empacotado{bits}, docs, frequencia, tamanho, k, minimo, soma_filtrada);
  return mais_frequentes_com(EmBytes{}, docs, frequencia, tamanho, k, minimo, soma_filtrada);
}

}  // namespace corvela
