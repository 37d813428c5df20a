// The boundaries of four levels at a time, for processors with AVX2. Compiled with -mavx2 and
// nothing else: no FMA, so no multiply and add of a term can be fused. Like the other paths, it
// calls no inline function shared with other files, whose one linked copy could be this file's.
#include <immintrin.h>

#include "exact/boundary_paths.h"

namespace pibench {
namespace {

struct lanes {
  __m256d spacing, lo, hi, width;
};

// 4 / (x x + 1) with x = (index plus 0.5) width: the term's operations in the definition's order.
__m256d term(__m256d index_and_half, __m256d width) {
  const __m256d x = _mm256_mul_pd(index_and_half, width);
  return _mm256_div_pd(_mm256_set1_pd(4.0),
                       _mm256_add_pd(_mm256_mul_pd(x, x), _mm256_set1_pd(1.0)));
}

// Four levels, given as doubles (exact: below 2^53).
void four_levels(__m256d level, const lanes& c, __m256d& boundary, int& proved, int& tie) {
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d m = _mm256_mul_pd(_mm256_sub_pd(level, half), c.spacing);
  const __m256d inverse = _mm256_sqrt_pd(_mm256_div_pd(_mm256_sub_pd(_mm256_set1_pd(4.0), m), m));
  const __m256d at = _mm256_round_pd(_mm256_sub_pd(_mm256_div_pd(inverse, c.width), half),
                                     _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
  // max and min return their second operand when the first is not a number: a lane whose inverse
  // is not a number lands on lo.
  const __m256d p = _mm256_min_pd(_mm256_max_pd(at, c.lo), c.hi);
  const __m256d before = term(_mm256_sub_pd(p, half), c.width);
  const __m256d at_p = term(_mm256_add_pd(p, half), c.width);
  const __m256d low_ok =
      _mm256_or_pd(_mm256_cmp_pd(p, c.lo, _CMP_LE_OQ), _mm256_cmp_pd(before, m, _CMP_GT_OQ));
  const __m256d below_hi = _mm256_cmp_pd(p, c.hi, _CMP_LT_OQ);
  const __m256d high_ok =
      _mm256_or_pd(_mm256_cmp_pd(p, c.hi, _CMP_GE_OQ), _mm256_cmp_pd(at_p, m, _CMP_LE_OQ));
  boundary = p;
  proved = _mm256_movemask_pd(_mm256_and_pd(low_ok, high_ok));
  tie = _mm256_movemask_pd(_mm256_and_pd(below_hi, _mm256_cmp_pd(at_p, m, _CMP_EQ_OQ)));
}

}  // namespace

void boundary_batch_avx2(std::int64_t first, int count, double spacing, double lo, double hi,
                         double width, double* boundary, std::uint8_t* flags) {
  const lanes c{_mm256_set1_pd(spacing), _mm256_set1_pd(lo), _mm256_set1_pd(hi),
                _mm256_set1_pd(width)};
  const __m256d steps = _mm256_setr_pd(0.0, 1.0, 2.0, 3.0);
  for (int q = 0; q < count; q += 4) {
    // Lanes past the count take valid levels (repeats of the last) and are dropped.
    const int live = count - q < 4 ? count - q : 4;
    const double top = static_cast<double>(first - q);
    __m256d level = _mm256_sub_pd(_mm256_set1_pd(top), steps);
    if (live < 4) level = _mm256_max_pd(level, _mm256_set1_pd(top - (live - 1)));
    __m256d p;
    int proved = 0, tie = 0;
    four_levels(level, c, p, proved, tie);
    alignas(32) double out[4];
    _mm256_store_pd(out, p);
    for (int lane = 0; lane < live; ++lane) {
      boundary[q + lane] = out[lane];
      flags[q + lane] = static_cast<std::uint8_t>(((proved >> lane) & 1) * boundary_proved |
                                                  ((tie >> lane) & 1) * boundary_tie);
    }
  }
}

}  // namespace pibench
