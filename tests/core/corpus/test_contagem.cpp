// The pruned counts of the exploratory analysis against plain counting of
// everything, on random Zipf-like documents where the pruning is both certain
// and uncertain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "services/corpus/coocorrencias.h"
#include "services/corpus/ngramas.h"

using namespace corvela;

namespace {

// Builds the same documents for the same seed and fills frequencia with the uses of each word
// number. Whatever frequencia held before is discarded, and its final size is the vocabulary size.
Documentos documentos_aleatorios(uint64_t semente, size_t n_docs, uint32_t vocabulario,
                                 std::vector<uint64_t>& frequencia) {
  Documentos d;
  frequencia.assign(vocabulario, 0);
  uint64_t s = semente;
  // Xorshift generator: a state of zero would stay zero for good, so semente must not be 0.
  auto proximo = [&] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  };
  for (size_t i = 0; i < n_docs; ++i) {
    // Lengths run from 0 to 24, so empty documents and ones shorter than the n-gram size occur
    // too.
    size_t n = proximo() % 25;
    for (size_t t = 0; t < n; ++t) {
      double u = static_cast<double>(proximo() % 1000000) / 1e6;
      // With u in [0, 1) the power lies between 1 and vocabulario, so low word numbers come up far
      // more often. For 300 words, number 0 takes every u below log 2 / log 300, about 12% of the
      // tokens. The min keeps a rounded-up power inside the vocabulary.
      uint32_t w = std::min<uint32_t>(vocabulario - 1, static_cast<uint32_t>(std::pow(vocabulario, u)) - 1);
      d.tokens.push_back(w);
      ++frequencia[w];
    }
    d.fechar_documento();
  }
  return d;
}

template <typename Item>
void ordenar(std::vector<Item>& itens) {
  // Stability matters: equal counts stay in the order in which they were first seen, and the tests
  // compare that order too.
  std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) { return a.n > b.n; });
}

std::vector<NGramaContado> ngramas_ingenuos(const Documentos& docs, size_t tam, size_t k, uint64_t minimo,
                                            uint64_t& soma) {
  std::map<std::vector<uint32_t>, size_t> indice;
  std::vector<NGramaContado> todos;
  for (size_t d = 0; d < docs.quantidade(); ++d) {
    auto doc = docs.documento(d);
    // Adding tam to i, rather than subtracting it from the size, avoids unsigned wrap-around in
    // short documents. Five tokens give four bigrams, and one token gives none.
    for (size_t i = 0; i + tam <= doc.size(); ++i) {
      std::vector<uint32_t> g(doc.begin() + static_cast<long>(i), doc.begin() + static_cast<long>(i + tam));
      auto [pos, novo] = indice.try_emplace(g, todos.size());
      if (novo) todos.push_back({g, 0});
      ++todos[pos->second].n;
    }
  }
  // The minimum applies before the sum and the cut to k, so soma covers every n-gram that reaches
  // the minimum and not just those returned.
  std::erase_if(todos, [&](const NGramaContado& g) { return g.n < minimo; });
  soma = 0;
  for (const auto& g : todos) soma += g.n;
  ordenar(todos);
  if (todos.size() > k) todos.resize(k);
  return todos;
}

std::vector<ParContado> pares_ingenuos(const Documentos& docs, const std::vector<uint32_t>& posto, size_t k) {
  std::map<std::pair<uint32_t, uint32_t>, size_t> indice;
  std::vector<ParContado> todos;
  for (size_t d = 0; d < docs.quantidade(); ++d) {
    auto t = docs.documento(d);
    std::vector<uint32_t> u(t.begin(), t.end());
    // Sorting by posto gives each pair a single orientation and puts repeats side by side for
    // unique. This needs a different posto for each word.
    std::sort(u.begin(), u.end(), [&](uint32_t a, uint32_t b) { return posto[a] < posto[b]; });
    u.erase(std::unique(u.begin(), u.end()), u.end());
    for (size_t i = 0; i < u.size(); ++i)
      for (size_t j = i + 1; j < u.size(); ++j) {
        auto [pos, novo] = indice.try_emplace({u[i], u[j]}, todos.size());
        if (novo) todos.push_back({u[i], u[j], 0});
        ++todos[pos->second].n;
      }
  }
  ordenar(todos);
  if (todos.size() > k) todos.resize(k);
  return todos;
}

}  // namespace

TEST(Contagem, NGramasPodadosIguaisAContagemCompleta) {
  for (uint64_t semente : {1u, 2u, 3u}) {
    std::vector<uint64_t> freq;
    Documentos docs = documentos_aleatorios(semente * 7919, 800, 300, freq);
    // Size 8 of 9-bit word numbers takes the unpacked keys.
    for (size_t tam : {2u, 3u, 4u, 5u, 8u}) {
      for (size_t k : {1u, 10u, 100u, 5000u}) {
        for (uint64_t minimo : {1u, 2u, 4u}) {
          uint64_t soma_esperada = 0, soma = 0;
          auto esperado = ngramas_ingenuos(docs, tam, k, minimo, soma_esperada);
          ContadorNGramas contador(docs, freq.size());
          // The sum is requested for bigrams alone; other sizes run with a null pointer.
          auto obtido = contador.mais_frequentes(tam, k, minimo, tam == 2 ? &soma : nullptr);
          // A fatal check, because the loop below indexes both lists by the size of one.
          ASSERT_EQ(obtido.size(), esperado.size()) << tam << " " << k << " " << minimo;
          for (size_t i = 0; i < obtido.size(); ++i) {
            EXPECT_EQ(obtido[i].palavras, esperado[i].palavras) << tam << " " << k << " " << minimo << " #" << i;
            EXPECT_EQ(obtido[i].n, esperado[i].n);
          }
          if (tam == 2) {
            EXPECT_EQ(soma, soma_esperada) << k << " " << minimo;
          }
        }
      }
    }
  }
}

TEST(Contagem, ParesDensosIguaisAContagemCompleta) {
  for (uint64_t semente : {5u, 6u}) {
    std::vector<uint64_t> freq;
    Documentos docs = documentos_aleatorios(semente * 104729, 1500, 400, freq);
    // Code-point order unrelated to word numbers.
    std::vector<uint32_t> posto(400);
    std::iota(posto.begin(), posto.end(), 0u);
    // Word 0 gets rank 199 and word 199 gets rank 0, while words from 200 on keep their own
    // number.
    std::reverse(posto.begin(), posto.begin() + 200);
    for (size_t k : {1u, 20u, 100u, 3000u}) {
      auto esperado = pares_ingenuos(docs, posto, k);
      // The limit may change how pairs are counted but not the result. The values go from 0 to
      // 2048, which is beyond the 400 words of the vocabulary.
      for (size_t limite : {0u, 4u, 16u, 64u, 256u, 2048u}) {
        auto obtido = pares_mais_frequentes(docs, posto, k, limite);
        ASSERT_EQ(obtido.size(), esperado.size()) << k << " " << limite;
        for (size_t i = 0; i < obtido.size(); ++i) {
          EXPECT_EQ(obtido[i].a, esperado[i].a) << k << " " << limite << " #" << i;
          EXPECT_EQ(obtido[i].b, esperado[i].b) << k << " " << limite << " #" << i;
          EXPECT_EQ(obtido[i].n, esperado[i].n) << k << " " << limite << " #" << i;
        }
      }
    }
  }
}
