// The boundaries of two levels at a time, on any x86-64 processor: SSE2 is part of the baseline.
// Each prediction comes from the inverse itself. Like the other paths, it calls no inline function
// shared with other files.
#include <emmintrin.h>

#include <cmath>

#include "sum/runs/internal/boundary_paths.h"

namespace pibench {
namespace {

struct lanes {
  __m128d spacing, lo, hi, width;
};

// 4 / (x x + 1) with x = (index plus 0.5) width: the term's operations in the definition's order.
__m128d term(__m128d index_and_half, __m128d width) {
  const __m128d x = _mm_mul_pd(index_and_half, width);
  return _mm_div_pd(_mm_set1_pd(4.0), _mm_add_pd(_mm_mul_pd(x, x), _mm_set1_pd(1.0)));
}

// SSE2 has no rounding instruction: the ceiling of a value below 2^52 in magnitude, by adding and
// subtracting 2^52 (exact for the whole part), corrected by one where that rounded down.
__m128d ceiling(__m128d v) {
  const __m128d big = _mm_set1_pd(0x1p52);
  const __m128d sign = _mm_and_pd(v, _mm_set1_pd(-0.0));
  const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
  const __m128d whole =
      _mm_or_pd(_mm_sub_pd(_mm_add_pd(magnitude, big), big), sign);  // v rounded to nearest
  const __m128d rounded = _mm_cmplt_pd(magnitude, big);
  const __m128d up = _mm_and_pd(_mm_cmplt_pd(whole, v), _mm_set1_pd(1.0));
  const __m128d result = _mm_add_pd(whole, up);
  // Values of 2^52 and above are whole already; not-a-number stays itself.
  return _mm_or_pd(_mm_and_pd(rounded, result), _mm_andnot_pd(rounded, v));
}

void two_levels(__m128d level, const lanes& c, __m128d& boundary, int& proved, int& tie) {
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d m = _mm_mul_pd(_mm_sub_pd(level, half), c.spacing);
  const __m128d inverse = _mm_sqrt_pd(_mm_div_pd(_mm_sub_pd(_mm_set1_pd(4.0), m), m));
  const __m128d at = ceiling(_mm_sub_pd(_mm_div_pd(inverse, c.width), half));
  // max and min return their second operand when the first is not a number: a lane whose inverse
  // is not a number lands on lo.
  const __m128d p = _mm_min_pd(_mm_max_pd(at, c.lo), c.hi);
  const __m128d before = term(_mm_sub_pd(p, half), c.width);
  const __m128d at_p = term(_mm_add_pd(p, half), c.width);
  const __m128d low_ok = _mm_or_pd(_mm_cmple_pd(p, c.lo), _mm_cmpgt_pd(before, m));
  const __m128d high_ok = _mm_or_pd(_mm_cmpge_pd(p, c.hi), _mm_cmple_pd(at_p, m));
  boundary = p;
  proved = _mm_movemask_pd(_mm_and_pd(low_ok, high_ok));
  tie = _mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(p, c.hi), _mm_cmpeq_pd(at_p, m)));
}

}  // namespace

std::int64_t boundary_batch_sse2(std::int64_t first, int count, double spacing, double lo,
                                 double hi, double width, double* boundary, std::uint8_t* flags) {
  const lanes c{_mm_set1_pd(spacing), _mm_set1_pd(lo), _mm_set1_pd(hi), _mm_set1_pd(width)};
  // A boundary less lo, below 2^52, read as an integer: its bits plus 2^52's, less 2^52's.
  const __m128d magic = _mm_set1_pd(0x1p52);
  const bool summable = hi - lo < 0x1p52;
  __m128i total = _mm_setzero_si128();
  int unusual = 0;
  for (int q = 0; q < count; q += 2) {
    const int live = count - q < 2 ? count - q : 2;
    const double top = static_cast<double>(first - q);
    const __m128d level = _mm_setr_pd(top, live == 2 ? top - 1.0 : top);
    __m128d p;
    int proved = 0, tie = 0;
    two_levels(level, c, p, proved, tie);
    const int lanes_live = (1 << live) - 1;
    unusual |= (~proved | tie) & lanes_live;
    const __m128i counted = _mm_sub_epi64(_mm_castpd_si128(_mm_add_pd(_mm_sub_pd(p, c.lo), magic)),
                                          _mm_castpd_si128(magic));
    total = _mm_add_epi64(total, live == 2 ? counted : _mm_move_epi64(counted));
    double out[2];
    _mm_storeu_pd(out, p);
    for (int lane = 0; lane < live; ++lane) {
      boundary[q + lane] = out[lane];
      flags[q + lane] = static_cast<std::uint8_t>(((proved >> lane) & 1) * boundary_proved |
                                                  ((tie >> lane) & 1) * boundary_tie);
    }
  }
  if (unusual != 0 || !summable) return -1;
  std::int64_t sums[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), total);
  return sums[0] + sums[1];
}

}  // namespace pibench
