// The divider floor four terms at a time, for processors with AVX2. Compiled with -mavx2 and
// nothing else (no FMA), and calls no inline function shared with other files, like the block-sum
// paths.
#include <immintrin.h>

#include "bench/divider_floor.h"

namespace pibench::bench {
namespace {

// The term of each lane's index: the exact conversion and the five rounded operations of the scalar
// definition.
__m256d terms(__m128i index, __m256d width) {
  const __m256d x =
      _mm256_mul_pd(_mm256_add_pd(_mm256_cvtepi32_pd(index), _mm256_set1_pd(0.5)), width);
  return _mm256_div_pd(_mm256_set1_pd(4.0),
                       _mm256_add_pd(_mm256_mul_pd(x, x), _mm256_set1_pd(1.0)));
}

__m128i advance(__m128i index) { return _mm_add_epi32(index, _mm_set1_epi32(4)); }

}  // namespace

double divider_floor_avx2(std::int32_t begin, std::int32_t end, double width) {
  const __m256d width4 = _mm256_set1_pd(width);
  // Four accumulators of four lanes: sixteen chains of additions, none of them long enough to
  // make the divisions wait.
  __m256d a = _mm256_setzero_pd(), b = a, c = a, d = a;
  __m128i index = _mm_add_epi32(_mm_set1_epi32(begin), _mm_setr_epi32(0, 1, 2, 3));
  std::int64_t remaining = std::int64_t{end} - begin;
  for (; remaining >= 16; remaining -= 16) {
    a = _mm256_add_pd(a, terms(index, width4));
    index = advance(index);
    b = _mm256_add_pd(b, terms(index, width4));
    index = advance(index);
    c = _mm256_add_pd(c, terms(index, width4));
    index = advance(index);
    d = _mm256_add_pd(d, terms(index, width4));
    index = advance(index);
  }
  for (; remaining >= 4; remaining -= 4) {
    a = _mm256_add_pd(a, terms(index, width4));
    index = advance(index);
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, _mm256_add_pd(_mm256_add_pd(a, b), _mm256_add_pd(c, d)));
  double sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
  // Lanes past the end may wrap around the 32-bit range; their terms are never added.
  _mm256_store_pd(lanes, terms(index, width4));
  for (std::int64_t k = 0; k < remaining; ++k) sum += lanes[k];
  return sum;
}

}  // namespace pibench::bench
