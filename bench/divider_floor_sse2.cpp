// The divider floor two terms at a time, on any x86-64 processor. Calls no inline function shared
// with other files, like the block-sum paths.
#include <emmintrin.h>

#include "bench/divider_floor.h"

namespace pibench::bench {
namespace {

// The term of each lane's index: the exact conversion and the five rounded operations of the scalar
// definition.
__m128d terms(__m128i index, __m128d width) {
  const __m128d x = _mm_mul_pd(_mm_add_pd(_mm_cvtepi32_pd(index), _mm_set1_pd(0.5)), width);
  return _mm_div_pd(_mm_set1_pd(4.0), _mm_add_pd(_mm_mul_pd(x, x), _mm_set1_pd(1.0)));
}

__m128i advance(__m128i index) { return _mm_add_epi32(index, _mm_set1_epi32(2)); }

}  // namespace

double divider_floor_sse2(std::int32_t begin, std::int32_t end, double width) {
  const __m128d width2 = _mm_set1_pd(width);
  // Four accumulators of two lanes: eight chains of additions, none of them long enough to make
  // the divisions wait.
  __m128d a = _mm_setzero_pd(), b = a, c = a, d = a;
  __m128i index = _mm_add_epi32(_mm_set1_epi32(begin), _mm_setr_epi32(0, 1, 0, 0));
  std::int64_t remaining = std::int64_t{end} - begin;
  for (; remaining >= 8; remaining -= 8) {
    a = _mm_add_pd(a, terms(index, width2));
    index = advance(index);
    b = _mm_add_pd(b, terms(index, width2));
    index = advance(index);
    c = _mm_add_pd(c, terms(index, width2));
    index = advance(index);
    d = _mm_add_pd(d, terms(index, width2));
    index = advance(index);
  }
  for (; remaining >= 2; remaining -= 2) {
    a = _mm_add_pd(a, terms(index, width2));
    index = advance(index);
  }
  alignas(16) double lanes[2];
  _mm_store_pd(lanes, _mm_add_pd(_mm_add_pd(a, b), _mm_add_pd(c, d)));
  double sum = lanes[0] + lanes[1];
  if (remaining == 1) sum += _mm_cvtsd_f64(terms(index, width2));
  return sum;
}

}  // namespace pibench::bench
