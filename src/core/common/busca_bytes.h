#pragma once
// The first of a few given bytes in a text, sixteen bytes at a time: the
// parsers and writers of a million-row corpus spend most of their time
// looking for the next quote, backslash or separator.
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace corvela {

// The position of the first byte of `s`, from `inicio`, equal to one of
// `Bytes`; s.size() when there is none.
template <char... Bytes>
size_t primeiro_de(std::string_view s, size_t inicio = 0) {
  size_t i = inicio;
#ifdef __SSE2__
  for (; i + 16 <= s.size(); i += 16) {
    __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    __m128i iguais = _mm_setzero_si128();
    ((iguais = _mm_or_si128(iguais, _mm_cmpeq_epi8(bloco, _mm_set1_epi8(Bytes)))), ...);
    if (int achados = _mm_movemask_epi8(iguais)) return i + static_cast<size_t>(__builtin_ctz(achados));
  }
#endif
  for (; i < s.size(); ++i)
    if (((s[i] == Bytes) || ...)) return i;
  return s.size();
}

}  // namespace corvela
