// The piece sum four terms at a time, for processors with AVX2. Compiled with -mavx2 and nothing
// else: no FMA, so no multiply and add of the term can be fused. Like the block-sum paths, it calls
// no inline function shared with other files, whose one linked copy could be this file's.
#include <immintrin.h>

#include "sum/base/internal/piece_paths.h"

namespace pibench {
namespace {

struct lanes {
  __m256d width, base;
  __m256i below_spacing;  // the mantissa bits of a term worth less than the spacing
  __m256i half_spacing;   // the one of them worth half the spacing
};

// r(t) for the four indices, each given as the index plus 0.5 (the first two of the term's
// operations, both exact), and in `ties` the lanes whose term is a tie.
__m256d rounded_terms(__m256d index_and_half, const lanes& c, __m256i& ties) {
  const __m256d x = _mm256_mul_pd(index_and_half, c.width);
  const __m256d t =
      _mm256_div_pd(_mm256_set1_pd(4.0), _mm256_add_pd(_mm256_mul_pd(x, x), _mm256_set1_pd(1.0)));
  // A tie is the term's bits below the spacing reading exactly one half. Read off the bit pattern
  // with integer instructions, it leaves the floating-point adders to the sum.
  const __m256i below = _mm256_and_si256(_mm256_castpd_si256(t), c.below_spacing);
  ties = _mm256_or_si256(ties, _mm256_cmpeq_epi64(below, c.half_spacing));
  return _mm256_sub_pd(_mm256_add_pd(c.base, t), c.base);
}

// Terms lie in (2, 4]: all but 4 itself have exponent 1, so the mantissa's bit j is worth
// 2^(j - 51), and the spacing 2^(e - 52) of binade e is bit e - 1. The term 4 has no mantissa bits
// set and is never a tie (e <= 53, so the spacing divides 4).
lanes constants(double width, double base) {
  const long long base_bits = _mm_cvtsi128_si64(_mm_castpd_si128(_mm_set_sd(base)));
  const int e = static_cast<int>(base_bits >> 52) - 1023;
  const std::int64_t spacing_bit = std::int64_t{1} << (e - 1);
  return {_mm256_set1_pd(width), _mm256_set1_pd(base), _mm256_set1_epi64x(spacing_bit - 1),
          _mm256_set1_epi64x(spacing_bit >> 1)};
}

}  // namespace

piece_result piece_sum_avx2(std::int64_t begin, std::int64_t end, double width, double base) {
  const lanes c = constants(width, base);
  // Indices are kept as doubles, index plus 0.5, exact below 2^52, since AVX2 cannot convert 64-bit
  // integers.
  const double first = static_cast<double>(begin) + 0.5;
  __m256d index = _mm256_add_pd(_mm256_set1_pd(first), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
  const __m256d four = _mm256_set1_pd(4.0);
  __m256d sum0 = _mm256_setzero_pd(), sum1 = _mm256_setzero_pd();
  __m256i ties = _mm256_setzero_si256();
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
    __m256i tail_ties = _mm256_setzero_si256();
    sum0 = _mm256_add_pd(sum0, _mm256_and_pd(live, rounded_terms(index, c, tail_ties)));
    ties = _mm256_or_si256(ties, _mm256_and_si256(_mm256_castpd_si256(live), tail_ties));
    index = _mm256_add_pd(index, four);
  }
  const __m256d sum = _mm256_add_pd(sum0, sum1);
  const __m128d pair = _mm_add_pd(_mm256_castpd256_pd128(sum), _mm256_extractf128_pd(sum, 1));
  const double total = _mm_cvtsd_f64(_mm_add_sd(pair, _mm_unpackhi_pd(pair, pair)));
  return {total, _mm256_movemask_pd(_mm256_castsi256_pd(ties)) != 0};
}

}  // namespace pibench
