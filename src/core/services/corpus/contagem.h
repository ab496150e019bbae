#pragma once
// Counting in first-seen order, with a flat open-addressing table: corpora of
// millions of comments give tens of millions of distinct n-grams and pairs, too
// many for node-based maps. Items keep the order in which they were first
// counted, which is the tie order of every count table.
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

template <typename K, typename Hash>
class Contagem {
 public:
  struct Entrada {
    K chave;
    uint32_t n;
  };

  void contar(const K& chave) {
    if ((entradas_.size() + 1) * 2 > slots_.size()) crescer();
    const size_t mascara = slots_.size() - 1;
    for (size_t s = hash_(chave) & mascara;; s = (s + 1) & mascara) {
      uint32_t e = slots_[s];
      if (e == 0) {
        entradas_.push_back({chave, 1});
        slots_[s] = static_cast<uint32_t>(entradas_.size());
        return;
      }
      if (entradas_[e - 1].chave == chave) {
        ++entradas_[e - 1].n;
        return;
      }
    }
  }

  const std::vector<Entrada>& entradas() const { return entradas_; }

 private:
  void crescer() {
    std::vector<uint32_t> novos(std::max<size_t>(64, slots_.size() * 2), 0);
    const size_t mascara = novos.size() - 1;
    for (size_t e = 0; e < entradas_.size(); ++e) {
      size_t s = hash_(entradas_[e].chave) & mascara;
      while (novos[s]) s = (s + 1) & mascara;
      novos[s] = static_cast<uint32_t>(e + 1);
    }
    slots_ = std::move(novos);
  }

  std::vector<uint32_t> slots_;
  std::vector<Entrada> entradas_;
  Hash hash_;
};

// Positions of the `k` largest counts of at least `minimo`, largest first;
// equal counts keep position order.
template <typename F>
std::vector<size_t> mais_frequentes(size_t n, size_t k, uint64_t minimo, F&& contagem) {
  using Item = std::pair<uint64_t, size_t>;
  auto melhor = [](const Item& a, const Item& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); };
  std::vector<Item> monte;  // a heap whose front is the weakest item kept
  for (size_t i = 0; i < n && k > 0; ++i) {
    uint64_t c = contagem(i);
    if (c < minimo) continue;
    Item item{c, i};
    if (monte.size() < k) {
      monte.push_back(item);
      std::push_heap(monte.begin(), monte.end(), melhor);
    } else if (melhor(item, monte.front())) {
      std::pop_heap(monte.begin(), monte.end(), melhor);
      monte.back() = item;
      std::push_heap(monte.begin(), monte.end(), melhor);
    }
  }
  std::sort_heap(monte.begin(), monte.end(), melhor);
  std::vector<size_t> out;
  out.reserve(monte.size());
  for (const Item& it : monte) out.push_back(it.second);
  return out;
}

}  // namespace corvela
