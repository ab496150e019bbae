#include "services/corpus/amostragem.h"

#include <cmath>
#include <map>
#include <vector>

#include "common/celula.h"
#include "common/errors.h"
#include "services/auditoria/auditoria.h"

namespace corvela {

namespace {

// xoshiro256** (Blackman and Vigna), its state filled by splitmix64 from the
// seed. Written here rather than taken from <random> so that the sequence, and
// so every sample, is the same with every compiler and standard library.
class Xoshiro256 {
 public:
  explicit Xoshiro256(uint64_t semente) {
    for (uint64_t& s : s_) {
      semente += 0x9e3779b97f4a7c15ULL;
      uint64_t z = semente;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      s = z ^ (z >> 31);
    }
  }

  uint64_t proximo() {
    const uint64_t resultado = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return resultado;
  }

  // Uniform in [0, n), n > 0, by rejection (no modulo bias).
  uint64_t abaixo_de(uint64_t n) {
    const uint64_t limiar = (0 - n) % n;
    uint64_t r;
    do r = proximo();
    while (r < limiar);
    return r % n;
  }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

bool eh_nulo(const Value& v) { return v.is_null() || (v.is_real() && std::isnan(v.as_real())); }

int grupo(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Bool:
    case Value::Kind::Int:
    case Value::Kind::Real:
      return 0;
    case Value::Kind::Text:
      return 1;
    case Value::Kind::DateTime:
      return 2;
    default:
      return 3;
  }
}

long double numero(const Value& v) {
  if (v.is_bool()) return v.as_bool() ? 1 : 0;
  if (v.is_int()) return static_cast<long double>(v.as_int());
  return v.as_real();
}

// Ascending order of stratum values: numbers (booleans as 0 and 1) by value,
// then texts by code point, then date-times by instant, then anything else by
// its text form. Values that compare equal share a stratum.
struct OrdemEstratos {
  bool operator()(const Value& a, const Value& b) const {
    int ga = grupo(a), gb = grupo(b);
    if (ga != gb) return ga < gb;
    switch (ga) {
      case 0:
        if (a.is_int() && b.is_int()) return a.as_int() < b.as_int();
        return numero(a) < numero(b);
      case 1:
        return a.as_text() < b.as_text();
      case 2:
        return a.as_datetime().micros < b.as_datetime().micros;
      default:
        return _texto(a) < _texto(b);
    }
  }
};

// The first `k` rows of a Fisher–Yates permutation (front to back) of `linhas`.
void sortear(std::vector<size_t>& linhas, size_t k, uint64_t semente, std::vector<size_t>& saida) {
  Xoshiro256 gerador(semente);
  const size_t n = linhas.size();
  for (size_t i = 0; i < k; ++i) {
    size_t j = i + static_cast<size_t>(gerador.abaixo_de(n - i));
    std::swap(linhas[i], linhas[j]);
    saida.push_back(linhas[i]);
  }
}

}  // namespace

RecordTable amostrar(const RecordTable& estratos, const std::string& coluna, int64_t tamanho, int64_t semente,
                     const ColherLinhas& colher) {
  if (!estratos.has_column(coluna)) throw ValueError("A coluna de estratificação '" + coluna + "' não foi encontrada.");
  if (tamanho < 1) throw ValueError("O tamanho por estrato deve ser maior que zero.");
  if (estratos.empty()) return colher({});

  std::map<Value, std::vector<size_t>, OrdemEstratos> por_valor;
  std::vector<size_t> nulos;
  const Column& valores = estratos.column(coluna);
  for (size_t i = 0; i < estratos.rows(); ++i) {
    const Value& v = valores.cells[i];
    (eh_nulo(v) ? nulos : por_valor[v]).push_back(i);
  }
  std::vector<size_t> escolhidas;
  const uint64_t s = static_cast<uint64_t>(semente);
  const size_t por_estrato = static_cast<size_t>(tamanho);
  for (auto& [valor, linhas] : por_valor) sortear(linhas, std::min(por_estrato, linhas.size()), s, escolhidas);
  if (!nulos.empty()) sortear(nulos, std::min(por_estrato, nulos.size()), s, escolhidas);

  RecordTable amostra = colher(escolhidas);
  registrar_operacao("amostragem", "linhas=" + std::to_string(amostra.rows()) + ", estrato=" + coluna +
                                       ", tamanho=" + std::to_string(tamanho) + ", semente=" + std::to_string(semente));
  return amostra;
}

RecordTable amostrar(const RecordTable& corpus, const std::string& coluna, int64_t tamanho, int64_t semente) {
  return amostrar(corpus, coluna, tamanho, semente,
                  [&](const std::vector<size_t>& linhas) { return corpus.take(linhas); });
}

}  // namespace corvela
