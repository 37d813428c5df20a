// The block sum two terms at a time, on any x86-64 processor: SSE2 is part of the baseline.
//
// Like the other paths, this file calls no inline function shared with other files: the linker
// keeps one copy of such a function for the whole program, and it could be the copy compiled for
// another instruction set.
#include <emmintrin.h>

#include "kernel/block_paths.h"

namespace pibench {
namespace {

// The term of each lane's index: the exact conversion and the five rounded operations of the scalar
// definition.
__m128d terms(__m128i index, __m128d width) {
  const __m128d x = _mm_mul_pd(_mm_add_pd(_mm_cvtepi32_pd(index), _mm_set1_pd(0.5)), width);
  return _mm_div_pd(_mm_set1_pd(4.0), _mm_add_pd(_mm_mul_pd(x, x), _mm_set1_pd(1.0)));
}

double lane1(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

}  // namespace

double block_sum_sse2(double sum, std::int32_t begin, std::int32_t end, double width) {
  const __m128d width2 = _mm_set1_pd(width);
  // Lanes past the end may wrap around the 32-bit range; their terms are never added.
  __m128i index = _mm_add_epi32(_mm_set1_epi32(begin), _mm_setr_epi32(0, 1, 0, 0));
  std::int64_t remaining = std::int64_t{end} - begin;
  for (; remaining >= 2; remaining -= 2) {
    const __m128d t = terms(index, width2);
    sum += _mm_cvtsd_f64(t);
    sum += lane1(t);
    index = _mm_add_epi32(index, _mm_set1_epi32(2));
  }
  if (remaining == 1) sum += _mm_cvtsd_f64(terms(index, width2));
  return sum;
}

}  // namespace pibench
