#pragma once
// Counting in first-seen order with a flat open-addressing table. Corpora of
// millions of comments give tens of millions of distinct n-grams and word
// pairs, so each count touches one slot that holds key, count and the order in
// which the key was first counted (the tie order of every count table), and
// counts are taken in batches whose slots are prefetched first: the memory
// latency of the random accesses then overlaps instead of adding up.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace corvela {

inline uint64_t misturar(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  return x ^ (x >> 33);
}

struct HashU64 {
  size_t operator()(uint64_t k) const { return misturar(k); }
};

template <typename K, typename Hash>
class Contagem {
 public:
  struct Item {
    K chave{};
    uint32_t n = 0;  // 0: empty slot
    uint32_t ordem = 0;
  };

  void contar(const K& chave) { contar_lote(&chave, 1); }

  // With `ordens`, ordens[i] receives the first-seen order of chaves[i].
  void contar_lote(const K* chaves, size_t quantos, uint32_t* ordens = nullptr) {
    if ((distintos_ + quantos) * 2 > slots_.size()) crescer(distintos_ + quantos);
    const size_t mascara = slots_.size() - 1;
    hashes_.resize(quantos);
    for (size_t i = 0; i < quantos; ++i) {
      hashes_[i] = hash_(chaves[i]) & mascara;
      __builtin_prefetch(&slots_[hashes_[i]], 1);
    }
    for (size_t i = 0; i < quantos; ++i) {
      for (size_t s = hashes_[i];; s = (s + 1) & mascara) {
        Item& it = slots_[s];
        if (it.n == 0) {
          it = Item{chaves[i], 1, static_cast<uint32_t>(distintos_++)};
          if (ordens) ordens[i] = it.ordem;
          break;
        }
        if (it.chave == chaves[i]) {
          ++it.n;
          if (ordens) ordens[i] = it.ordem;
          break;
        }
      }
    }
  }

  // The counts by first-seen order.
  std::vector<uint32_t> contagens_por_ordem() const {
    std::vector<uint32_t> out(distintos_);
    visitar([&](const Item& it) { out[it.ordem] = it.n; });
    return out;
  }

  // Calls f(item) for every counted key, in no particular order.
  template <typename F>
  void visitar(F&& f) const {
    for (const Item& it : slots_)
      if (it.n) f(it);
  }

 private:
  void crescer(size_t minimo) {
    size_t tamanho = std::max<size_t>(64, slots_.size());
    while (minimo * 2 > tamanho) tamanho *= 2;
    std::vector<Item> antigos(tamanho);
    antigos.swap(slots_);
    const size_t mascara = slots_.size() - 1;
    for (Item& it : antigos) {
      if (!it.n) continue;
      size_t s = hash_(it.chave) & mascara;
      while (slots_[s].n) s = (s + 1) & mascara;
      slots_[s] = std::move(it);
    }
  }

  std::vector<Item> slots_;
  std::vector<size_t> hashes_;
  size_t distintos_ = 0;
  Hash hash_;
};

// The `k` items with the largest counts of at least `minimo`, largest first;
// equal counts keep first-seen order. `visitar(f)` hands every item (with
// fields `n` and `ordem`) to f.
template <typename Item, typename Visitar>
std::vector<Item> mais_frequentes_de(Visitar&& visitar, size_t k, uint64_t minimo) {
  auto melhor = [](const Item& a, const Item& b) { return a.n > b.n || (a.n == b.n && a.ordem < b.ordem); };
  std::vector<Item> monte;  // a heap whose front is the weakest item kept
  if (k == 0) return monte;
  visitar([&](const Item& it) {
    if (it.n < minimo) return;
    if (monte.size() < k) {
      monte.push_back(it);
      std::push_heap(monte.begin(), monte.end(), melhor);
    } else if (melhor(it, monte.front())) {
      std::pop_heap(monte.begin(), monte.end(), melhor);
      monte.back() = it;
      std::push_heap(monte.begin(), monte.end(), melhor);
    }
  });
  std::sort_heap(monte.begin(), monte.end(), melhor);
  return monte;
}

template <typename K, typename H>
std::vector<typename Contagem<K, H>::Item> mais_frequentes(const Contagem<K, H>& c, size_t k, uint64_t minimo) {
  return mais_frequentes_de<typename Contagem<K, H>::Item>([&](auto&& f) { c.visitar(f); }, k, minimo);
}

}  // namespace corvela
