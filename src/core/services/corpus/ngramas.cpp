/*
 * Finds the most frequent word sequences of a given size by counting upwards from bigrams, with
 * each longer level filtered by the counts of the level below. The entry point picks a key form, a
 * 64-bit number or a byte string, and the templated search does its counting with it. Bigram
 * counts stay in the object, so later calls for longer sequences start from them. When too few
 * sequences reach the threshold, it is lowered and the search restarts at size three.
 */
#include "services/corpus/ngramas.h"

#include <algorithm>
#include <bit>
#include <string>

#include "common/hash_texto.h"
#include "services/corpus/contagem.h"

namespace corvela {

namespace {

// N-grams packed into 64 bits when the word numbers are small enough.
struct Empacotado {
  using Chave = uint64_t;
  using Hash = HashU64;
  unsigned bits;
  // The first word lands in the highest bits: with 10 bits, words 3 and 5 give 3 * 1024 + 5 =
  // 3077. bits * n must not exceed 64, or leading words would be shifted out.
  Chave chave(const uint32_t* p, size_t n) const {
    uint64_t k = 0;
    for (size_t i = 0; i < n; ++i) k = (k << bits) | p[i];
    return k;
  }
  // Reads the lowest bits first, so it fills from the last word back: 3077 with 10 bits yields 5,
  // then 3.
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
  // Four bytes per word keep the keys unambiguous without separators.
  Chave chave(const uint32_t* p, size_t n) const {
    return Chave(reinterpret_cast<const char*>(p), n * sizeof(uint32_t));
  }
  std::vector<uint32_t> palavras(const Chave& k, size_t n) const {
    std::vector<uint32_t> out(n);
    std::copy_n(reinterpret_cast<const uint32_t*>(k.data()), n, out.data());
    return out;
  }
};

template <typename Forma>
using ContagemDe = Contagem<typename Forma::Chave, typename Forma::Hash>;

// Counts the j-grams whose start is accepted by `candidata`, and writes into
// `por_posicao` the count of the j-gram at every token position (0 where none
// was counted).
template <typename Forma, typename Candidata>
ContagemDe<Forma> contar_nivel(const Forma& forma, const Documentos& docs, size_t j, Candidata&& candidata,
                               std::vector<uint32_t>& por_posicao) {
  ContagemDe<Forma> contagem;
  std::vector<typename Forma::Chave> lote;
  std::vector<uint32_t> posicoes, saida;
  // UINT32_MAX marks a position without a counted j-gram; 0 would not do, as it indexes the first
  // entry of `n` below.
  std::vector<uint32_t> ordem_na_posicao(docs.tokens.size(), UINT32_MAX);
  for (size_t d = 0; d < docs.quantidade(); ++d) {
    auto doc = docs.documento(d);
    const uint64_t inicio = docs.inicio[d];
    lote.clear();
    posicoes.clear();
    // No j-gram crosses the end of a document, and a document shorter than j adds nothing.
    for (size_t i = 0; i + j <= doc.size(); ++i) {
      if (!candidata(inicio + i)) continue;
      lote.push_back(forma.chave(&doc[i], j));
      posicoes.push_back(static_cast<uint32_t>(i));
    }
    uint32_t* ordens = ordem_na_posicao.data() + inicio;
    saida.resize(lote.size());
    contagem.contar_lote(lote.data(), lote.size(), saida.data());
    for (size_t k = 0; k < saida.size(); ++k) ordens[posicoes[k]] = saida[k];
  }
  // Counts are final only after the last document, so positions hold order numbers until here.
  const std::vector<uint32_t> n = contagem.contagens_por_ordem();
  por_posicao.assign(docs.tokens.size(), 0);
  for (size_t p = 0; p < por_posicao.size(); ++p)
    if (ordem_na_posicao[p] != UINT32_MAX) por_posicao[p] = n[ordem_na_posicao[p]];
  return contagem;
}

template <typename Forma>
std::vector<NGramaContado> topo(const Forma& forma, const ContagemDe<Forma>& c, size_t tamanho, size_t k,
                                uint64_t minimo) {
  std::vector<NGramaContado> out;
  for (const auto& it : mais_frequentes(c, k, minimo)) out.push_back({forma.palavras(it.chave, tamanho), it.n});
  return out;
}

}  // namespace

// Holds counts but no keys, so it serves calls with either key form.
struct ContadorNGramas::Estado {
  std::vector<uint32_t> bigrama_na_posicao;  // count of the bigram starting at each token
  std::vector<uint32_t> contagens_bigramas;  // every distinct bigram's count
};

template <typename Forma>
std::vector<NGramaContado> ContadorNGramas::mais_frequentes_com(const Forma& forma, size_t tamanho, size_t k,
                                                                uint64_t minimo, uint64_t* soma_filtrada) {
  const Documentos& docs = docs_;
  // Size 2 recounts even when the state exists, because the state cannot give the words back.
  if (tamanho == 2 || !estado_) {
    estado_ = std::make_shared<Estado>();
    auto bigramas = contar_nivel(
        forma, docs, 2, [](uint64_t) { return true; }, estado_->bigrama_na_posicao);
    estado_->contagens_bigramas = bigramas.contagens_por_ordem();
    if (tamanho == 2) {
      if (soma_filtrada) {
        *soma_filtrada = 0;
        bigramas.visitar([&](const auto& it) {
          if (it.n >= minimo) *soma_filtrada += it.n;
        });
      }
      return topo(forma, bigramas, 2, k, minimo);
    }
  }
  // First guess of the threshold: the k-th bigram count, at least the minimum.
  std::vector<uint32_t> b = estado_->contagens_bigramas;
  uint64_t limiar = minimo;
  if (!b.empty()) {
    const size_t pos = std::min(k, b.size()) - 1;
    // Reorders `b`, hence the copy. With counts 9, 7, 4, 2, k = 3 and minimum 2, pos is 2 and the
    // threshold becomes 4.
    std::nth_element(b.begin(), b.begin() + static_cast<long>(pos), b.end(), std::greater<>());
    limiar = std::max<uint64_t>(minimo, b[pos]);
  }
  std::vector<uint32_t> anterior, atual;
  while (true) {
    const std::vector<uint32_t>* nivel = &estado_->bigrama_na_posicao;
    for (size_t j = 3;; ++j) {
      const std::vector<uint32_t>& c = *nivel;
      // A (j-1)-gram has the same count at all its positions, so a j-gram is counted at all its
      // occurrences or at none.
      auto candidata = [&](uint64_t p) { return c[p] >= limiar && c[p + 1] >= limiar; };
      auto contagem = contar_nivel(forma, docs, j, candidata, atual);
      if (j == tamanho) {
        size_t acima = 0;
        contagem.visitar([&](const auto& it) { acima += it.n >= limiar; });
        // An n-gram left out occurs fewer than `limiar` times, so k results at or above it settle
        // the top. At the minimum, nothing eligible is left out and fewer than k may come back.
        if (acima >= k || limiar == minimo) return topo(forma, contagem, tamanho, k, minimo);
        break;
      }
      // The swap frees `atual` for writing while the next filter reads `anterior`.
      anterior.swap(atual);
      nivel = &anterior;
    }
    // In the example, 4 / 4 = 1 is raised to the minimum 2, which makes the next round the last.
    limiar = std::max(minimo, limiar / 4);
  }
}

// `docs` is kept by reference and must outlive this object. A vocabulary of 1000 words needs 10
// bits per word.
ContadorNGramas::ContadorNGramas(const Documentos& docs, size_t vocabulario) : docs_(docs) {
  bits_ = std::max(1u, static_cast<unsigned>(std::bit_width(vocabulario)));
}

ContadorNGramas::~ContadorNGramas() = default;

std::vector<NGramaContado> ContadorNGramas::mais_frequentes(size_t tamanho, size_t k, uint64_t minimo,
                                                            uint64_t* soma_filtrada) {
  // With 10 bits, size 6 still fits in 60 bits; size 7 would need 70 and takes the byte keys.
  if (bits_ * tamanho <= 64) return mais_frequentes_com(Empacotado{bits_}, tamanho, k, minimo, soma_filtrada);
  return mais_frequentes_com(EmBytes{}, tamanho, k, minimo, soma_filtrada);
}

}  // namespace corvela
