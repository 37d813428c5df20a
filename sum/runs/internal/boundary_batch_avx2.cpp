// The boundaries of four levels at a time, for processors with AVX2. Compiled with -mavx2 and
// nothing else: no FMA, so no multiply and add of a term can be fused. Like the other paths, it
// calls no inline function shared with other files, whose one linked copy could be this file's.
//
// The predictions of a batch come from a cubic series in the level, stepped by forward
// differences: two divisions a level for the proof instead of five operations of the divider. The
// series' start values come from its coefficients (the inverse's derivatives). A batch is first
// proved straight from its series as they step. Only where that fails are its series' last
// predictions checked against the inverse itself: where a series has drifted (in the lowest
// binades, where the inverse bends sharply), its levels are predicted from the inverse.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "sum/runs/internal/boundary_paths.h"

namespace pibench {
namespace {

constexpr int lanes_per_vector = 4;
// A series' start values and its check cost about ten divisions and square roots, against the
// two divisions a level of the proof: at 64 levels they were about a quarter of a batch's time.
// Longer series drift further before their check; at 512 and 1024 levels a sum was slower again.
constexpr int series_levels = 256;  // the levels one series predicts
constexpr int most_levels = 1024;   // a batch's predictions, kept on the stack
static_assert(most_levels % series_levels == 0, "a batch holds whole series");

// A lane mask as four bytes of 0 or 1, the first lane's first in memory (x86-64 is little-endian).
constexpr std::uint32_t spread[16] = {
    0x00000000, 0x00000001, 0x00000100, 0x00000101, 0x00010000, 0x00010001, 0x00010100, 0x00010101,
    0x01000000, 0x01000001, 0x01000100, 0x01000101, 0x01010000, 0x01010001, 0x01010100, 0x01010101};

struct lanes {
  __m256d spacing, lo, hi, width;
};

__m256d broadcast(double v) { return _mm256_set1_pd(v); }

// The midpoints of the levels, exact.
__m256d midpoint(__m256d level, const lanes& c) {
  return _mm256_mul_pd(_mm256_sub_pd(level, broadcast(0.5)), c.spacing);
}

// sqrt((4 - m) / m) / width - 1/2: where the boundary of m lies, before rounding up.
__m256d inverse(__m256d level, const lanes& c) {
  const __m256d m = midpoint(level, c);
  const __m256d y = _mm256_sqrt_pd(_mm256_div_pd(_mm256_sub_pd(broadcast(4.0), m), m));
  return _mm256_sub_pd(_mm256_div_pd(y, c.width), broadcast(0.5));
}

// The inverse and its first three forward differences for steps of lanes_per_vector levels down,
// from the derivatives of y = sqrt(4 / m - 1): with a = 1 / m and b = 1 / y,
// y' = -2 a^2 b, y'' = 4 a^3 b - 4 a^4 b^3, y''' = -12 a^4 b + 24 a^5 b^3 - 24 a^6 b^5.
struct series {
  __m256d value, first, second, third;
};

series series_at(__m256d level, const lanes& c) {
  const __m256d m = midpoint(level, c);
  const __m256d y = _mm256_sqrt_pd(_mm256_div_pd(_mm256_sub_pd(broadcast(4.0), m), m));
  const __m256d a = _mm256_div_pd(broadcast(1.0), m);
  const __m256d b = _mm256_div_pd(broadcast(1.0), y);
  const __m256d a2 = _mm256_mul_pd(a, a), b2 = _mm256_mul_pd(b, b);
  const __m256d a2b = _mm256_mul_pd(a2, b);
  const __m256d a4b = _mm256_mul_pd(a2b, a2);
  const __m256d d1 = _mm256_mul_pd(broadcast(-2.0), a2b);
  const __m256d d2 = _mm256_mul_pd(_mm256_mul_pd(broadcast(4.0), _mm256_mul_pd(a2b, a)),
                                   _mm256_sub_pd(broadcast(1.0), _mm256_mul_pd(a, b2)));
  // -12 a^4 b (1 - 2 a b^2 + 2 a^2 b^4)
  const __m256d ab2 = _mm256_mul_pd(a, b2);
  const __m256d d3 =
      _mm256_mul_pd(_mm256_mul_pd(broadcast(-12.0), a4b),
                    _mm256_add_pd(_mm256_sub_pd(broadcast(1.0), _mm256_mul_pd(broadcast(2.0), ab2)),
                                  _mm256_mul_pd(broadcast(2.0), _mm256_mul_pd(ab2, ab2))));
  // m falls by h = lanes_per_vector spacings a step; index = y / width - 1/2.
  const __m256d h = _mm256_mul_pd(broadcast(-static_cast<double>(lanes_per_vector)), c.spacing);
  const __m256d h2 = _mm256_mul_pd(h, h);
  const __m256d linear = _mm256_div_pd(_mm256_mul_pd(d1, h), c.width);
  const __m256d square =
      _mm256_div_pd(_mm256_mul_pd(d2, h2), _mm256_mul_pd(broadcast(2.0), c.width));
  const __m256d cube = _mm256_div_pd(_mm256_mul_pd(d3, _mm256_mul_pd(h2, h)),
                                     _mm256_mul_pd(broadcast(6.0), c.width));
  return {_mm256_sub_pd(_mm256_div_pd(y, c.width), broadcast(0.5)),
          _mm256_add_pd(_mm256_add_pd(linear, square), cube),
          _mm256_add_pd(_mm256_add_pd(square, square), _mm256_mul_pd(broadcast(6.0), cube)),
          _mm256_mul_pd(broadcast(6.0), cube)};
}

// The levels of a group of lanes: top - 4 g - {0, 1, 2, 3}, the ones past the batch repeating its
// last level (valid, and dropped).
__m256d group_levels(double top, int group, int count) {
  const double first = top - lanes_per_vector * group;
  const __m256d level = _mm256_sub_pd(broadcast(first), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
  return _mm256_max_pd(level, broadcast(top - (count - 1)));
}

constexpr int most_series = most_levels / series_levels;

// The series of `count` levels from `top` (at most most_levels), series_levels each; returns how
// many. Their start values are computed together, so that their latencies (a square root and
// several divisions in a chain) overlap rather than add.
int start_series(double top, int count, const lanes& c, series* s) {
  const int runs_of_series = (count + series_levels - 1) / series_levels;
  for (int k = 0; k < runs_of_series; ++k) {
    s[k] = series_at(group_levels(top - series_levels * k, 0, count - series_levels * k), c);
  }
  return runs_of_series;
}

// The series' next group: each forward difference takes the next one's step.
void advance(series& s) {
  s.value = _mm256_add_pd(s.value, s.first);
  s.first = _mm256_add_pd(s.first, s.second);
  s.second = _mm256_add_pd(s.second, s.third);
}

// The predictions of `count` levels from `top` (at most most_levels), each series' last checked
// against the inverse, and the series predicted by the inverse where it drifted.
void predict(double top, int count, const lanes& c, double* predicted) {
  series s[most_series];
  const int runs_of_series = start_series(top, count, c, s);
  for (int k = 0; k < runs_of_series; ++k) {
    const int here =
        count - series_levels * k < series_levels ? count - series_levels * k : series_levels;
    const int groups = (here + lanes_per_vector - 1) / lanes_per_vector;
    double* out = predicted + series_levels * k;
    for (int g = 0; g < groups; ++g) {
      _mm256_store_pd(out + lanes_per_vector * g, s[k].value);
      advance(s[k]);
    }
    // The last group against the inverse: a quarter of an index is far more than the series'
    // rounding, far less than a miss.
    const double from = top - series_levels * k;
    const int last = groups - 1;
    const __m256d exact = inverse(group_levels(from, last, here), c);
    const __m256d drift = _mm256_andnot_pd(
        broadcast(-0.0), _mm256_sub_pd(_mm256_load_pd(out + lanes_per_vector * last), exact));
    if (_mm256_movemask_pd(_mm256_cmp_pd(drift, broadcast(0.25), _CMP_LE_OQ)) == 0xF) continue;
    for (int g = 0; g < groups; ++g) {
      _mm256_store_pd(out + lanes_per_vector * g, inverse(group_levels(from, g, here), c));
    }
  }
}

// 4 / (x x + 1) with x = (index plus 0.5) width: the term's operations in the definition's order.
__m256d term(__m256d index_and_half, __m256d width) {
  const __m256d x = _mm256_mul_pd(index_and_half, width);
  return _mm256_div_pd(broadcast(4.0), _mm256_add_pd(_mm256_mul_pd(x, x), broadcast(1.0)));
}

// The proof of four predictions (sum/runs/internal/run_levels.h) for the midpoints m, each
// prediction rounded up and clamped into [lo, hi].
void prove(__m256d m, __m256d at, const lanes& c, __m256d& boundary, int& proved, int& tie) {
  const __m256d half = broadcast(0.5);
  // max and min return their second operand when the first is not a number: a lane whose
  // prediction is not a number lands on lo.
  const __m256d rounded = _mm256_round_pd(at, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
  const __m256d p = _mm256_min_pd(_mm256_max_pd(rounded, c.lo), c.hi);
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

// The common case in fewer instructions: every level's series predicts its boundary strictly
// inside (lo, hi), proved, with no tie. Then the boundaries are written, `total` is their sum
// less lo each, and the result is true; otherwise false, and the caller predicts and proves the
// batch the general way. The proof holds whatever the prediction, so the series' drift is not
// checked here: a series that drifted fails its proof, and the general way checks it.
bool proved_inside(double top, int count, const lanes& c, double* boundary, std::int64_t& total) {
  const __m256d half = broadcast(0.5);
  // p - lo + 2^52 (exact, in [2^52, 2^53)) has the bits of 2^52 plus p - lo.
  const __m256d shift = _mm256_sub_pd(broadcast(0x1p52), c.lo);
  const __m256d step = _mm256_mul_pd(broadcast(lanes_per_vector), c.spacing);
  __m256d m = midpoint(group_levels(top, 0, count), c);
  __m256d ok = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  __m256i sum = _mm256_setzero_si256();
  const int full = count / lanes_per_vector;
  const auto group = [&](__m256d at, __m256d live) {
    const __m256d p = _mm256_round_pd(at, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    const __m256d before = term(_mm256_sub_pd(p, half), c.width);
    const __m256d after = term(_mm256_add_pd(p, half), c.width);
    const __m256d inside =
        _mm256_and_pd(_mm256_cmp_pd(p, c.lo, _CMP_GT_OQ), _mm256_cmp_pd(p, c.hi, _CMP_LT_OQ));
    const __m256d proof =
        _mm256_and_pd(_mm256_cmp_pd(before, m, _CMP_GT_OQ), _mm256_cmp_pd(after, m, _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_or_pd(_mm256_and_pd(inside, proof), _mm256_andnot_pd(live, ok)));
    sum = _mm256_add_epi64(sum, _mm256_and_si256(_mm256_castpd_si256(_mm256_add_pd(p, shift)),
                                                 _mm256_castpd_si256(live)));
    return p;
  };
  const __m256d every = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  series s[most_series];
  const int runs_of_series = start_series(top, count, c, s);
  // A series is series_levels / lanes_per_vector groups; only the batch's last may be partial.
  // Each series is stepped in a loop of its own, where it stays in registers.
  constexpr int groups_per_series = series_levels / lanes_per_vector;
  for (int k = 0, g = 0; k < runs_of_series; ++k) {
    const int end = full < groups_per_series * (k + 1) ? full : groups_per_series * (k + 1);
    series& here = s[k];
    for (; g < end; ++g, m = _mm256_sub_pd(m, step)) {
      _mm256_storeu_pd(boundary + lanes_per_vector * g, group(here.value, every));
      advance(here);
    }
  }
  const int rest = count - lanes_per_vector * full;
  if (rest > 0) {
    m = midpoint(group_levels(top, full, count), c);
    const __m256i live =
        _mm256_cmpgt_epi64(_mm256_set1_epi64x(rest), _mm256_setr_epi64x(0, 1, 2, 3));
    const __m256d p = group(s[full / groups_per_series].value, _mm256_castsi256_pd(live));
    _mm256_maskstore_pd(boundary + lanes_per_vector * full, live, p);
  }
  if (_mm256_movemask_pd(ok) != 0xF) return false;
  alignas(32) std::uint64_t lanes_sum[lanes_per_vector];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes_sum), sum);
  // Modulo 2^64: the true sum, below 2^60, is what is left.
  const std::uint64_t bits_of_shift = 0x4330000000000000;  // the bits of 2^52
  total = static_cast<std::int64_t>(lanes_sum[0] + lanes_sum[1] + lanes_sum[2] + lanes_sum[3] -
                                    static_cast<std::uint64_t>(count) * bits_of_shift);
  return true;
}

}  // namespace

std::int64_t boundary_batch_avx2(std::int64_t first, int count, double spacing, double lo,
                                 double hi, double width, double* boundary, std::uint8_t* flags) {
  const lanes c{broadcast(spacing), broadcast(lo), broadcast(hi), broadcast(width)};
  // A boundary less lo, below 2^52, read as an integer: its bits plus 2^52's, less 2^52's.
  const __m256d magic = broadcast(0x1p52);
  const bool summable = hi - lo < 0x1p52;
  __m256i total = _mm256_setzero_si256();
  std::int64_t inside_total = 0;
  int unusual = 0;
  alignas(32) double predicted[most_levels];
  // Whether a part of the batch went the general way: from then on the result may be -1, and the
  // parts proved inside need their flags too (all proved, no tie).
  bool general = false;
  for (int done = 0; done < count; done += most_levels) {
    const int here = count - done < most_levels ? count - done : most_levels;
    const double top = static_cast<double>(first - done);
    std::int64_t part = 0;
    if (summable && proved_inside(top, here, c, boundary + done, part)) {
      inside_total += part;
      if (general) std::memset(flags + done, boundary_proved, static_cast<std::size_t>(here));
      continue;
    }
    predict(top, here, c, predicted);
    if (!general) std::memset(flags, boundary_proved, static_cast<std::size_t>(done));
    general = true;
    // The midpoints fall by four spacings a group, exactly.
    __m256d m = midpoint(group_levels(top, 0, here), c);
    const __m256d step = _mm256_mul_pd(broadcast(lanes_per_vector), c.spacing);
    for (int q = 0; q < here; q += lanes_per_vector, m = _mm256_sub_pd(m, step)) {
      const int live = here - q < lanes_per_vector ? here - q : lanes_per_vector;
      if (live < lanes_per_vector) m = midpoint(group_levels(top, q / lanes_per_vector, here), c);
      __m256d p;
      int proved = 0, tie = 0;
      prove(m, _mm256_load_pd(predicted + q), c, p, proved, tie);
      const int lanes_live = (1 << live) - 1;
      unusual |= (~proved | tie) & lanes_live;
      const __m256i counted =
          _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(_mm256_sub_pd(p, c.lo), magic)),
                           _mm256_castpd_si256(magic));
      total = _mm256_add_epi64(
          total, _mm256_and_si256(counted, _mm256_cmpgt_epi64(_mm256_set1_epi64x(live),
                                                              _mm256_setr_epi64x(0, 1, 2, 3))));
      if (live == lanes_per_vector) {
        _mm256_storeu_pd(boundary + done + q, p);
        const std::uint32_t both = spread[proved] * boundary_proved | spread[tie] * boundary_tie;
        std::memcpy(flags + done + q, &both, sizeof both);
        continue;
      }
      alignas(32) double out[lanes_per_vector];
      _mm256_store_pd(out, p);
      for (int lane = 0; lane < live; ++lane) {
        boundary[done + q + lane] = out[lane];
        flags[done + q + lane] = static_cast<std::uint8_t>(
            ((proved >> lane) & 1) * boundary_proved | ((tie >> lane) & 1) * boundary_tie);
      }
    }
  }
  if (unusual != 0 || !summable) return -1;
  alignas(32) std::int64_t sums[lanes_per_vector];
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums), total);
  return inside_total + sums[0] + sums[1] + sums[2] + sums[3];
}

}  // namespace pibench
