// The piece sum four terms at a time, for processors with AVX2. Compiled with -mavx2 and nothing
// else: no FMA, so no multiply and add of the term can be fused. Like the block-sum paths, it calls
// no inline function shared with other files, whose one linked copy could be this file's.
#include <immintrin.h>

#include "exact/piece_paths.h"

namespace pibench {
namespace {

struct lanes {
  __m256d width, base, half_spacing;
};

// r(t) for the four indices, and in `ties` the lanes whose term is a tie.
__m256d rounded_terms(__m256d index, const lanes& c, __m256d& ties) {
  const __m256d x = _mm256_mul_pd(_mm256_add_pd(index, _mm256_set1_pd(0.5)), c.width);
  const __m256d t =
      _mm256_div_pd(_mm256_set1_pd(4.0), _mm256_add_pd(_mm256_mul_pd(x, x), _mm256_set1_pd(1.0)));
  const __m256d r = _mm256_sub_pd(_mm256_add_pd(c.base, t), c.base);
  const __m256d distance = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(t, r));
  ties = _mm256_or_pd(ties, _mm256_cmp_pd(distance, c.half_spacing, _CMP_EQ_OQ));
  return r;
}

}  // namespace

piece_result piece_sum_avx2(std::int64_t begin, std::int64_t end, double width, double base) {
  const lanes c{_mm256_set1_pd(width), _mm256_set1_pd(base), _mm256_set1_pd(base * 0x1p-53)};
  // Indices are kept as doubles, exact below 2^53, since AVX2 cannot convert 64-bit integers.
  const double first = static_cast<double>(begin);
  __m256d index = _mm256_add_pd(_mm256_set1_pd(first), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
  const __m256d four = _mm256_set1_pd(4.0);
  __m256d sum0 = _mm256_setzero_pd(), sum1 = _mm256_setzero_pd(), ties = _mm256_setzero_pd();
  std::int64_t remaining = end - begin;
  // Two sums, so that the additions do not wait for each other.
  for (; remaining >= 8; remaining -= 8) {
    sum0 = _mm256_add_pd(sum0, rounded_terms(index, c, ties));
    index = _mm256_add_pd(index, four);
    sum1 = _mm256_add_pd(sum1, rounded_terms(index, c, ties));
    index = _mm256_add_pd(index, four);
  }
  for (; remaining > 0; remaining -= 4) {
    // Lanes at or past the end are computed (their terms are finite) and then dropped.
    const __m256d live = _mm256_cmp_pd(_mm256_setr_pd(0.0, 1.0, 2.0, 3.0),
                                       _mm256_set1_pd(static_cast<double>(remaining)), _CMP_LT_OQ);
    __m256d tail_ties = _mm256_setzero_pd();
    sum0 = _mm256_add_pd(sum0, _mm256_and_pd(live, rounded_terms(index, c, tail_ties)));
    ties = _mm256_or_pd(ties, _mm256_and_pd(live, tail_ties));
    index = _mm256_add_pd(index, four);
  }
  const __m256d sum = _mm256_add_pd(sum0, sum1);
  const __m128d pair = _mm_add_pd(_mm256_castpd256_pd128(sum), _mm256_extractf128_pd(sum, 1));
  const double total = _mm_cvtsd_f64(_mm_add_sd(pair, _mm_unpackhi_pd(pair, pair)));
  return {total, _mm256_movemask_pd(ties) != 0};
}

}  // namespace pibench
