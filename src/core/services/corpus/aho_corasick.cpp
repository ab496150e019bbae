/*
 * Builds a matcher that finds many byte patterns in one pass over a text. Bytes are first reduced
 * to classes, class 0 being those found in no pattern, to keep the transition table narrow. The
 * patterns then form a trie in a flat table, which a breadth-first pass completes into an
 * automaton with a target for every state and class.
 */
#include "services/corpus/aho_corasick.h"

#include <deque>

namespace corvela {

AhoCorasick::AhoCorasick(const std::vector<std::string>& padroes) {
  for (const auto& p : padroes)
    for (unsigned char b : p)
      if (!classe_[b]) classe_[b] = static_cast<uint16_t>(n_classes_++);

  // The trie, with -1 for a missing edge.
  std::vector<int32_t> trie(n_classes_, -1);
  std::vector<std::vector<uint32_t>> proprias(1);
  for (uint32_t id = 0; id < padroes.size(); ++id) {
    int32_t s = 0;
    for (unsigned char b : padroes[id]) {
      int32_t& prox = trie[static_cast<size_t>(s) * n_classes_ + classe_[b]];
      if (prox < 0) {
        prox = static_cast<int32_t>(proprias.size());
        proprias.emplace_back();
        trie.resize(trie.size() + n_classes_, -1);
      }
      // Read again from the table because resize() may have moved it and left `prox` dangling.
      s = trie[static_cast<size_t>(s) * n_classes_ + classe_[b]];
    }
    proprias[static_cast<size_t>(s)].push_back(id);
    tamanhos_.push_back(padroes[id].size());
  }

  // Breadth-first: failure links, full transitions and the outputs of each
  // state (its own patterns, then those of its failure state).
  const size_t n_estados = proprias.size();
  std::vector<int32_t> falha(n_estados, 0);
  std::vector<std::vector<uint32_t>> saidas(n_estados);
  std::deque<int32_t> fila;
  for (size_t c = 0; c < n_classes_; ++c) {
    int32_t& prox = trie[c];
    if (prox < 0) {
      prox = 0;
    } else {
      fila.push_back(prox);
    }
  }
  // Class 0 never leads anywhere but the root.
  trie[0] = 0;
  while (!fila.empty()) {
    int32_t s = fila.front();
    fila.pop_front();
    saidas[s] = proprias[s];
    // The failure state is nearer the root, so its outputs and transitions are already final. For
    // "she" and "he", the end of "she" inherits "he".
    const auto& herdadas = saidas[static_cast<size_t>(falha[s])];
    saidas[s].insert(saidas[s].end(), herdadas.begin(), herdadas.end());
    for (size_t c = 0; c < n_classes_; ++c) {
      int32_t& prox = trie[static_cast<size_t>(s) * n_classes_ + c];
      int32_t via_falha = trie[static_cast<size_t>(falha[s]) * n_classes_ + c];
      if (prox < 0 || c == 0) {
        prox = c == 0 ? 0 : via_falha;
      } else {
        falha[prox] = via_falha;
        fila.push_back(prox);
      }
    }
  }
  transicoes_ = std::move(trie);
  inicio_saida_.reserve(n_estados + 1);
  for (const auto& lista : saidas) {
    inicio_saida_.push_back(static_cast<uint32_t>(saidas_.size()));
    saidas_.insert(saidas_.end(), lista.begin(), lista.end());
  }
  // Closing bound: the outputs of state s lie between entries s and s + 1, the last state
  // included.
  inicio_saida_.push_back(static_cast<uint32_t>(saidas_.size()));
}

}  // namespace corvela
