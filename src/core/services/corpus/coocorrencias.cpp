/*
 * Ranks word pairs by the number of documents that hold both words. Each document is first reduced
 * to its sorted distinct words, and counting those gives every word's document frequency. Pairs
 * are then counted in a square matrix over the most widespread words, retried at larger sizes
 * until the result is certain; if no size settles it, a hash table counts every pair. Both routes
 * walk the same reduced documents in the same order, so they agree on ties as well as on counts.
 */
#include "services/corpus/coocorrencias.h"

#include <algorithm>
#include <numeric>

#include "services/corpus/contagem.h"

namespace corvela {

namespace {

// Every document's distinct words, in code-point order.
Documentos distintos_por_documento(const Documentos& docs, const std::vector<uint32_t>& posto) {
  Documentos out;
  out.tokens.reserve(docs.tokens.size());
  std::vector<uint32_t> doc;
  for (size_t d = 0; d < docs.quantidade(); ++d) {
    auto t = docs.documento(d);
    doc.assign(t.begin(), t.end());
    // Sorting by position puts equal words side by side, as unique needs, and fixes one
    // orientation per pair, so (a, b) and (b, a) are never counted apart.
    std::sort(doc.begin(), doc.end(), [&](uint32_t x, uint32_t y) { return posto[x] < posto[y]; });
    doc.erase(std::unique(doc.begin(), doc.end()), doc.end());
    out.tokens.insert(out.tokens.end(), doc.begin(), doc.end());
    out.fechar_documento();
  }
  return out;
}

std::vector<ParContado> todos_os_pares(const Documentos& distintos, size_t k) {
  Contagem<uint64_t, HashU64> contagem;
  std::vector<uint64_t> lote;
  for (size_t d = 0; d < distintos.quantidade(); ++d) {
    auto doc = distintos.documento(d);
    for (size_t i = 0; i < doc.size(); ++i) {
      for (size_t j = i + 1; j < doc.size(); ++j) {
        // The first word takes the upper 32 bits: words 3 and 5 give 3 * 2^32 + 5, which the shift
        // and the cast below split again.
        lote.push_back((static_cast<uint64_t>(doc[i]) << 32) | doc[j]);
        if (lote.size() == 512) {
          contagem.contar_lote(lote.data(), lote.size());
          lote.clear();
        }
      }
    }
    contagem.contar_lote(lote.data(), lote.size());
    lote.clear();
  }
  std::vector<ParContado> out;
  for (const auto& it : mais_frequentes(contagem, k, 1))
    out.push_back({static_cast<uint32_t>(it.chave >> 32), static_cast<uint32_t>(it.chave), it.n});
  return out;
}

struct Celula {
  uint32_t n = 0;
  uint32_t ordem = 0;
};

// The top pairs among the `m` words of most documents, or nothing when pairs
// with other words could still reach them.
bool pares_densos(const Documentos& distintos, const std::vector<uint64_t>& df, size_t m, size_t k,
                  std::vector<ParContado>& out) {
  const size_t v = df.size();
  std::vector<uint32_t> por_df(v);
  std::iota(por_df.begin(), por_df.end(), 0u);
  std::nth_element(por_df.begin(), por_df.begin() + static_cast<long>(m - 1), por_df.end(),
                   [&](uint32_t x, uint32_t y) { return df[x] > df[y]; });
  uint64_t df_fora = 0;
  for (size_t i = m; i < v; ++i) df_fora = std::max(df_fora, df[por_df[i]]);
  std::vector<int32_t> denso(v, -1);
  for (size_t i = 0; i < m; ++i) denso[por_df[i]] = static_cast<int32_t>(i);

  std::vector<Celula> matriz(m * m);
  // Leaving out words that are not in the matrix does not reorder the rest, so these numbers rank
  // ties just as the full table would.
  uint32_t vistos = 0;
  std::vector<uint32_t> doc;
  for (size_t d = 0; d < distintos.quantidade(); ++d) {
    doc.clear();
    for (uint32_t w : distintos.documento(d))
      if (denso[w] >= 0) doc.push_back(static_cast<uint32_t>(denso[w]));
    for (size_t i = 0; i < doc.size(); ++i) {
      Celula* linha = &matriz[static_cast<size_t>(doc[i]) * m];
      for (size_t j = i + 1; j < doc.size(); ++j) {
        Celula& c = linha[doc[j]];
        if (c.n++ == 0) c.ordem = vistos++;
      }
    }
  }
  struct Item {
    size_t celula;
    uint64_t n;
    uint32_t ordem;
  };
  auto itens = mais_frequentes_de<Item>(
      [&](auto&& f) {
        for (size_t c = 0; c < matriz.size(); ++c)
          if (matriz[c].n) f(Item{c, matriz[c].n, matriz[c].ordem});
      },
      k, 1);
  // Certain when every word is in the matrix, or when the k-th pair found
  // occurs in more documents than any word outside it.
  const bool certo = m == v || (itens.size() == k && itens.back().n > df_fora);
  // The comparison is strict because a pair outside the matrix could equal the k-th count and have
  // been seen earlier. With k = 2 and counts 9 and 7, a df_fora of 6 settles the answer, while 7
  // does not.
  if (!certo) return false;
  out.clear();
  for (const Item& it : itens) out.push_back({por_df[it.celula / m], por_df[it.celula % m], it.n});
  return true;
}

}  // namespace

std::vector<ParContado> pares_mais_frequentes(const Documentos& docs, const std::vector<uint32_t>& posto, size_t k,
                                              size_t limite_denso) {
  if (posto.empty()) return {};
  const Documentos distintos = distintos_por_documento(docs, posto);
  std::vector<uint64_t> df(posto.size(), 0);
  for (uint32_t w : distintos.tokens) ++df[w];
  std::vector<ParContado> out;
  // The default limit tries 256, 1024 and 2048 words; a limit of 0 skips the loop.
  for (size_t m = std::min<size_t>(256, limite_denso); m > 0; m = m == limite_denso ? 0 : std::min(m * 4, limite_denso))
    if (pares_densos(distintos, df, std::min(m, df.size()), k, out)) return out;
  return todos_os_pares(distintos, k);
}

}  // namespace corvela
