// The block sum eight terms at a time, for processors with AVX-512 Foundation. Compiled with
// -mavx512f and nothing else; GCC enables no FMA with it (Clang does, and there the project-wide
// -ffp-contract=off is what keeps multiplies and adds apart).
//
// Like the other paths, this file calls no inline function shared with other files: the linker
// keeps one copy of such a function for the whole program, and it could be this file's copy,
// which needs AVX-512, for a caller that runs anywhere.
#include <immintrin.h>

#include "kernel/block_paths.h"

namespace pibench {
namespace {

// The term of each lane's index, in the six operations of the scalar definition.
__m512d terms(__m256i index, __m512d width) {
  const __m512d x =
      _mm512_mul_pd(_mm512_add_pd(_mm512_cvtepi32_pd(index), _mm512_set1_pd(0.5)), width);
  return _mm512_div_pd(_mm512_set1_pd(4.0),
                       _mm512_add_pd(_mm512_mul_pd(x, x), _mm512_set1_pd(1.0)));
}

double lane0(__m128d v) { return _mm_cvtsd_f64(v); }
double lane1(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

double add_lanes(double sum, __m256d v) {
  const __m128d low = _mm256_castpd256_pd128(v);
  const __m128d high = _mm256_extractf128_pd(v, 1);
  sum += lane0(low);
  sum += lane1(low);
  sum += lane0(high);
  sum += lane1(high);
  return sum;
}

}  // namespace

double block_sum_avx512(double sum, std::int32_t begin, std::int32_t end, double width) {
  const __m512d width8 = _mm512_set1_pd(width);
  // Lanes past the end may wrap around the 32-bit range; their terms are never added.
  __m256i index =
      _mm256_add_epi32(_mm256_set1_epi32(begin), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  std::int64_t remaining = std::int64_t{end} - begin;
  for (; remaining >= 8; remaining -= 8) {
    const __m512d t = terms(index, width8);
    sum = add_lanes(sum, _mm512_castpd512_pd256(t));
    sum = add_lanes(sum, _mm512_extractf64x4_pd(t, 1));
    index = _mm256_add_epi32(index, _mm256_set1_epi32(8));
  }
  if (remaining > 0) {
    const __m512d t = terms(index, width8);
    for (std::int64_t lane = 0; lane < remaining; ++lane) {
      const __m512d moved = _mm512_permutexvar_pd(_mm512_set1_epi64(lane), t);
      sum += _mm512_cvtsd_f64(moved);
    }
  }
  return sum;
}

}  // namespace pibench
