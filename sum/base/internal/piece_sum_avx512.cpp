// The piece sum eight terms at a time, for processors with AVX-512: eight pieces of the range in
// the eight lanes. Compiled with -mavx512f and nothing else: no FMA, so no multiply and add of the
// term can be fused. Like the block-sum paths, it calls no inline function shared with other files,
// whose one linked copy could be this file's.
#include "lanes/avx512.h"

#include "sum/base/internal/piece_paths.h"

namespace pibench {
namespace {

constexpr int lanes_per_vector = 8;

struct lanes {
  __m512d width, base;
  __m512i below_spacing;  // the mantissa bits of a term worth less than the spacing
  __m512i half_spacing;   // the one of them worth half the spacing
};

// r(t) for the eight indices, each given as the index plus 0.5 (the first two of the term's
// operations, both exact), and in `ties` the lanes whose term is a tie.
__m512d rounded_terms(__m512d index_and_half, const lanes& c, __mmask8& ties) {
  const __m512d x = _mm512_mul_pd(index_and_half, c.width);
  const __m512d t =
      _mm512_div_pd(_mm512_set1_pd(4.0), _mm512_add_pd(_mm512_mul_pd(x, x), _mm512_set1_pd(1.0)));
  // A tie is the term's bits below the spacing reading exactly one half. Read off the bit pattern
  // with integer instructions into a mask register, it leaves the floating-point adders to the sum.
  const __m512i below = _mm512_and_si512(_mm512_castpd_si512(t), c.below_spacing);
  ties = static_cast<__mmask8>(ties | _mm512_cmpeq_epi64_mask(below, c.half_spacing));
  return _mm512_sub_pd(_mm512_add_pd(c.base, t), c.base);
}

// Terms lie in (2, 4]: all but 4 itself have exponent 1, so the mantissa's bit j is worth
// 2^(j - 51), and the spacing 2^(e - 52) of binade e is bit e - 1. The term 4 has no mantissa bits
// set and is never a tie (e <= 53, so the spacing divides 4).
lanes constants(double width, double base) {
  const long long base_bits = _mm_cvtsi128_si64(_mm_castpd_si128(_mm_set_sd(base)));
  const int e = static_cast<int>(base_bits >> 52) - 1023;
  const std::int64_t spacing_bit = std::int64_t{1} << (e - 1);
  return {_mm512_set1_pd(width), _mm512_set1_pd(base), _mm512_set1_epi64(spacing_bit - 1),
          _mm512_set1_epi64(spacing_bit >> 1)};
}

}  // namespace

piece_result piece_sum_avx512(std::int64_t begin, std::int64_t end, double width, double base) {
  const lanes c = constants(width, base);
  // Indices are kept as doubles, index plus 0.5, exact below 2^52: converting a 64-bit integer
  // each term (AVX512DQ) would cost more than the one addition that steps them.
  const double first = static_cast<double>(begin) + 0.5;
  const __m512d offsets = _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0);
  __m512d index = _mm512_add_pd(_mm512_set1_pd(first), offsets);
  const __m512d eight = _mm512_set1_pd(lanes_per_vector);
  __m512d sum0 = _mm512_setzero_pd(), sum1 = _mm512_setzero_pd();
  __mmask8 ties = 0;
  std::int64_t remaining = end - begin;
  // Two sums, so that the additions do not wait for each other.
  for (; remaining >= 2 * lanes_per_vector; remaining -= 2 * lanes_per_vector) {
    sum0 = _mm512_add_pd(sum0, rounded_terms(index, c, ties));
    index = _mm512_add_pd(index, eight);
    sum1 = _mm512_add_pd(sum1, rounded_terms(index, c, ties));
    index = _mm512_add_pd(index, eight);
  }
  for (; remaining > 0; remaining -= lanes_per_vector) {
    // Lanes at or past the end are computed (their terms are finite) and then dropped.
    const __mmask8 live =
        _mm512_cmp_pd_mask(offsets, _mm512_set1_pd(static_cast<double>(remaining)), _CMP_LT_OQ);
    __mmask8 tail_ties = 0;
    sum0 = _mm512_mask_add_pd(sum0, live, sum0, rounded_terms(index, c, tail_ties));
    ties = static_cast<__mmask8>(ties | (live & tail_ties));
    index = _mm512_add_pd(index, eight);
  }
  double lane_sums[lanes_per_vector];
  _mm512_storeu_pd(lane_sums, _mm512_add_pd(sum0, sum1));
  double total = 0.0;
  for (const double s : lane_sums) total += s;
  return {total, ties != 0};
}

}  // namespace pibench
