// The block sum four terms at a time, for processors with AVX2. Compiled with -mavx2 and nothing
// else: no FMA, so no multiply and add of the term can be fused.
//
// Like the other paths, this file calls no inline function shared with other files: the linker
// keeps one copy of such a function for the whole program, and it could be this file's copy,
// which needs AVX2, for a caller that runs anywhere.
#include <immintrin.h>

#include "kernel/block_paths.h"

namespace pibench {
namespace {

// The term of each lane's index: the exact conversion and the five rounded operations of the scalar
// definition.
__m256d terms(__m128i index, __m256d width) {
  const __m256d x =
      _mm256_mul_pd(_mm256_add_pd(_mm256_cvtepi32_pd(index), _mm256_set1_pd(0.5)), width);
  return _mm256_div_pd(_mm256_set1_pd(4.0),
                       _mm256_add_pd(_mm256_mul_pd(x, x), _mm256_set1_pd(1.0)));
}

double lane0(__m128d v) { return _mm_cvtsd_f64(v); }
double lane1(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

}  // namespace

double block_sum_avx2(double sum, std::int32_t begin, std::int32_t end, double width) {
  const __m256d width4 = _mm256_set1_pd(width);
  // Lanes past the end may wrap around the 32-bit range; their terms are never added.
  __m128i index = _mm_add_epi32(_mm_set1_epi32(begin), _mm_setr_epi32(0, 1, 2, 3));
  std::int64_t remaining = std::int64_t{end} - begin;
  for (; remaining >= 4; remaining -= 4) {
    const __m256d t = terms(index, width4);
    const __m128d low = _mm256_castpd256_pd128(t);
    const __m128d high = _mm256_extractf128_pd(t, 1);
    sum += lane0(low);
    sum += lane1(low);
    sum += lane0(high);
    sum += lane1(high);
    index = _mm_add_epi32(index, _mm_set1_epi32(4));
  }
  if (remaining > 0) {
    const __m256d t = terms(index, width4);
    const __m128d low = _mm256_castpd256_pd128(t);
    sum += lane0(low);
    if (remaining > 1) sum += lane1(low);
    if (remaining > 2) sum += lane0(_mm256_extractf128_pd(t, 1));
  }
  return sum;
}

}  // namespace pibench
