#pragma once
// Draws that a recorded seed reproduces on every platform: the 64-bit
// Mersenne Twister is fixed by the language, and a draw below a bound takes
// no shortcut whose result a library could choose differently.
#include <cstdint>
#include <random>

namespace corvela {

class Sorteio {
 public:
  explicit Sorteio(uint64_t semente) : gerador_(semente) {}
  // Uniform in [0, limite); limite > 0.
  size_t ate(size_t limite) {
    const uint64_t n = limite;
    const uint64_t teto = UINT64_MAX - UINT64_MAX % n;
    uint64_t x = gerador_();
    while (x >= teto) x = gerador_();
    return static_cast<size_t>(x % n);
  }

 private:
  std::mt19937_64 gerador_;
};

}  // namespace corvela
