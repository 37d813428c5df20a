// The piece sum two terms at a time, on any x86-64 processor: SSE2 is part of the baseline. Like
// the other paths, it calls no inline function shared with other files.
#include <emmintrin.h>

#include "sum/base/internal/piece_paths.h"

namespace pibench {
namespace {

struct lanes {
  __m128d width, base, half_spacing;
};

// r(t) for the two indices, each given as the index plus 0.5 (the first two of the term's
// operations, both exact), and in `ties` the lanes whose term is a tie.
__m128d rounded_terms(__m128d index_and_half, const lanes& c, __m128d& ties) {
  const __m128d x = _mm_mul_pd(index_and_half, c.width);
  const __m128d t = _mm_div_pd(_mm_set1_pd(4.0), _mm_add_pd(_mm_mul_pd(x, x), _mm_set1_pd(1.0)));
  const __m128d r = _mm_sub_pd(_mm_add_pd(c.base, t), c.base);
  const __m128d distance = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_sub_pd(t, r));
  ties = _mm_or_pd(ties, _mm_cmpeq_pd(distance, c.half_spacing));
  return r;
}

}  // namespace

piece_result piece_sum_sse2(std::int64_t begin, std::int64_t end, double width, double base) {
  const lanes c{_mm_set1_pd(width), _mm_set1_pd(base), _mm_set1_pd(base * 0x1p-53)};
  // Indices are kept as doubles, index plus 0.5, exact below 2^52, since SSE2 cannot convert 64-bit
  // integers.
  const double first = static_cast<double>(begin) + 0.5;
  __m128d index = _mm_add_pd(_mm_set1_pd(first), _mm_setr_pd(0.0, 1.0));
  const __m128d two = _mm_set1_pd(2.0);
  __m128d sum0 = _mm_setzero_pd(), sum1 = _mm_setzero_pd(), ties = _mm_setzero_pd();
  std::int64_t remaining = end - begin;
  // Two sums, so that the additions do not wait for each other.
  for (; remaining >= 4; remaining -= 4) {
    sum0 = _mm_add_pd(sum0, rounded_terms(index, c, ties));
    index = _mm_add_pd(index, two);
    sum1 = _mm_add_pd(sum1, rounded_terms(index, c, ties));
    index = _mm_add_pd(index, two);
  }
  for (; remaining > 0; remaining -= 2) {
    // A lane past the end is computed (its term is finite) and then dropped.
    const __m128d live =
        _mm_cmplt_pd(_mm_setr_pd(0.0, 1.0), _mm_set1_pd(static_cast<double>(remaining)));
    __m128d tail_ties = _mm_setzero_pd();
    sum0 = _mm_add_pd(sum0, _mm_and_pd(live, rounded_terms(index, c, tail_ties)));
    ties = _mm_or_pd(ties, _mm_and_pd(live, tail_ties));
    index = _mm_add_pd(index, two);
  }
  const __m128d sum = _mm_add_pd(sum0, sum1);
  const double total = _mm_cvtsd_f64(_mm_add_sd(sum, _mm_unpackhi_pd(sum, sum)));
  return {total, _mm_movemask_pd(ties) != 0};
}

}  // namespace pibench
