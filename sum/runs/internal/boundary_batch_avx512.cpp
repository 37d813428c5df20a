// The boundaries of eight levels at a time, for processors with AVX-512. Compiled with -mavx512f
// and nothing else: no FMA, so no multiply and add of a term can be fused. Like the other paths, it
// calls no inline function shared with other files, whose one linked copy could be this file's.
//
// The predictions come as in the AVX2 path: a cubic series in the level, stepped by forward
// differences (here of eight levels a step). A batch is first proved straight from the series, as
// they step; only a batch where that fails is predicted again with each series' last predictions
// checked against the inverse, and proved lane by lane. The lanes' verdicts live in mask registers.
// Nothing is stored to the stack with an aligned move: GCC on Win64 does not align the stack to 64
// bytes, so every array here is loaded and stored unaligned.
#include "lanes/avx512.h"

#include <cstdint>
#include <cstring>

#include "sum/runs/internal/boundary_paths.h"

namespace pibench {
namespace {

// The lanes' sum modulo 2^64. GCC's _mm512_reduce_add_epi64 adds them as signed integers, whose
// wrap, what the hardware does and what the caller wants, is undefined in C++.
std::uint64_t lane_sum(__m512i v) {
  std::uint64_t lanes[8];
  _mm512_storeu_si512(lanes, v);
  std::uint64_t total = 0;
  for (const std::uint64_t lane : lanes) total += lane;
  return total;
}

constexpr int lanes_per_vector = 8;
constexpr __mmask8 every_lane = 0xFF;
// As in the AVX2 path: a series' start values and its check cost about ten divisions and square
// roots, so a series predicts many levels, and no more than it does before drifting.
constexpr int series_levels = 256;  // the levels one series predicts
constexpr int most_levels = 1024;   // a batch's predictions, kept on the stack
static_assert(most_levels % series_levels == 0, "a batch holds whole series");

// Four lanes' mask as four bytes of 0 or 1, the first lane's first in memory (x86-64 is
// little-endian).
constexpr std::uint32_t spread[16] = {
    0x00000000, 0x00000001, 0x00000100, 0x00000101, 0x00010000, 0x00010001, 0x00010100, 0x00010101,
    0x01000000, 0x01000001, 0x01000100, 0x01000101, 0x01010000, 0x01010001, 0x01010100, 0x01010101};

struct lanes {
  __m512d spacing, lo, hi, width;
};

__m512d broadcast(double v) { return _mm512_set1_pd(v); }

__m512d lane_offsets() { return _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0); }

// The lanes below `live`.
__mmask8 first_lanes(int live) { return static_cast<__mmask8>((1u << live) - 1); }

// The midpoints of the levels, exact.
__m512d midpoint(__m512d level, const lanes& c) {
  return _mm512_mul_pd(_mm512_sub_pd(level, broadcast(0.5)), c.spacing);
}

// sqrt((4 - m) / m) / width - 1/2: where the boundary of m lies, before rounding up.
__m512d inverse(__m512d level, const lanes& c) {
  const __m512d m = midpoint(level, c);
  const __m512d y = _mm512_sqrt_pd(_mm512_div_pd(_mm512_sub_pd(broadcast(4.0), m), m));
  return _mm512_sub_pd(_mm512_div_pd(y, c.width), broadcast(0.5));
}

// The inverse and its first three forward differences for steps of lanes_per_vector levels down,
// from the derivatives of y = sqrt(4 / m - 1): with a = 1 / m and b = 1 / y,
// y' = -2 a^2 b, y'' = 4 a^3 b - 4 a^4 b^3, y''' = -12 a^4 b + 24 a^5 b^3 - 24 a^6 b^5.
struct series {
  __m512d value, first, second, third;
};

series series_at(__m512d level, const lanes& c) {
  const __m512d m = midpoint(level, c);
  const __m512d y = _mm512_sqrt_pd(_mm512_div_pd(_mm512_sub_pd(broadcast(4.0), m), m));
  const __m512d a = _mm512_div_pd(broadcast(1.0), m);
  const __m512d b = _mm512_div_pd(broadcast(1.0), y);
  const __m512d a2 = _mm512_mul_pd(a, a), b2 = _mm512_mul_pd(b, b);
  const __m512d a2b = _mm512_mul_pd(a2, b);
  const __m512d a4b = _mm512_mul_pd(a2b, a2);
  const __m512d d1 = _mm512_mul_pd(broadcast(-2.0), a2b);
  const __m512d d2 = _mm512_mul_pd(_mm512_mul_pd(broadcast(4.0), _mm512_mul_pd(a2b, a)),
                                   _mm512_sub_pd(broadcast(1.0), _mm512_mul_pd(a, b2)));
  // -12 a^4 b (1 - 2 a b^2 + 2 a^2 b^4)
  const __m512d ab2 = _mm512_mul_pd(a, b2);
  const __m512d d3 =
      _mm512_mul_pd(_mm512_mul_pd(broadcast(-12.0), a4b),
                    _mm512_add_pd(_mm512_sub_pd(broadcast(1.0), _mm512_mul_pd(broadcast(2.0), ab2)),
                                  _mm512_mul_pd(broadcast(2.0), _mm512_mul_pd(ab2, ab2))));
  // m falls by h = lanes_per_vector spacings a step; index = y / width - 1/2.
  const __m512d h = _mm512_mul_pd(broadcast(-static_cast<double>(lanes_per_vector)), c.spacing);
  const __m512d h2 = _mm512_mul_pd(h, h);
  const __m512d linear = _mm512_div_pd(_mm512_mul_pd(d1, h), c.width);
  const __m512d square =
      _mm512_div_pd(_mm512_mul_pd(d2, h2), _mm512_mul_pd(broadcast(2.0), c.width));
  const __m512d cube = _mm512_div_pd(_mm512_mul_pd(d3, _mm512_mul_pd(h2, h)),
                                     _mm512_mul_pd(broadcast(6.0), c.width));
  return {_mm512_sub_pd(_mm512_div_pd(y, c.width), broadcast(0.5)),
          _mm512_add_pd(_mm512_add_pd(linear, square), cube),
          _mm512_add_pd(_mm512_add_pd(square, square), _mm512_mul_pd(broadcast(6.0), cube)),
          _mm512_mul_pd(broadcast(6.0), cube)};
}

// The levels of a group of lanes: top - 8 g - {0, ..., 7}, the ones past the batch repeating its
// last level (valid, and dropped).
__m512d group_levels(double top, int group, int count) {
  const double first = top - lanes_per_vector * group;
  const __m512d level = _mm512_sub_pd(broadcast(first), lane_offsets());
  return _mm512_max_pd(level, broadcast(top - (count - 1)));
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
  s.value = _mm512_add_pd(s.value, s.first);
  s.first = _mm512_add_pd(s.first, s.second);
  s.second = _mm512_add_pd(s.second, s.third);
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
      _mm512_storeu_pd(out + lanes_per_vector * g, s[k].value);
      advance(s[k]);
    }
    // The last group against the inverse: a quarter of an index is far more than the series'
    // rounding, far less than a miss.
    const double from = top - series_levels * k;
    const int last = groups - 1;
    const __m512d exact = inverse(group_levels(from, last, here), c);
    const __m512d drift =
        _mm512_abs_pd(_mm512_sub_pd(_mm512_loadu_pd(out + lanes_per_vector * last), exact));
    if (_mm512_cmp_pd_mask(drift, broadcast(0.25), _CMP_LE_OQ) == every_lane) continue;
    for (int g = 0; g < groups; ++g) {
      _mm512_storeu_pd(out + lanes_per_vector * g, inverse(group_levels(from, g, here), c));
    }
  }
}

// 4 / (x x + 1) with x = (index plus 0.5) width: the term's operations in the definition's order.
__m512d term(__m512d index_and_half, __m512d width) {
  const __m512d x = _mm512_mul_pd(index_and_half, width);
  return _mm512_div_pd(broadcast(4.0), _mm512_add_pd(_mm512_mul_pd(x, x), broadcast(1.0)));
}

// The ceiling, with no exception raised.
__m512d round_up(__m512d v) {
  return _mm512_roundscale_pd(v, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
}

// The proof of eight predictions (sum/runs/internal/run_levels.h) for the midpoints m, each
// prediction rounded up and clamped into [lo, hi].
void prove(__m512d m, __m512d at, const lanes& c, __m512d& boundary, __mmask8& proved,
           __mmask8& tie) {
  const __m512d half = broadcast(0.5);
  // max and min return their second operand when the first is not a number: a lane whose
  // prediction is not a number lands on lo.
  const __m512d p = _mm512_min_pd(_mm512_max_pd(round_up(at), c.lo), c.hi);
  const __m512d before = term(_mm512_sub_pd(p, half), c.width);
  const __m512d at_p = term(_mm512_add_pd(p, half), c.width);
  const __mmask8 low_ok = static_cast<__mmask8>(_mm512_cmp_pd_mask(p, c.lo, _CMP_LE_OQ) |
                                                _mm512_cmp_pd_mask(before, m, _CMP_GT_OQ));
  const __mmask8 below_hi = _mm512_cmp_pd_mask(p, c.hi, _CMP_LT_OQ);
  const __mmask8 high_ok = static_cast<__mmask8>(_mm512_cmp_pd_mask(p, c.hi, _CMP_GE_OQ) |
                                                 _mm512_cmp_pd_mask(at_p, m, _CMP_LE_OQ));
  boundary = p;
  proved = static_cast<__mmask8>(low_ok & high_ok);
  tie = static_cast<__mmask8>(below_hi & _mm512_cmp_pd_mask(at_p, m, _CMP_EQ_OQ));
}

// The common case in fewer instructions: every level's series predicts its boundary strictly
// inside (lo, hi), proved, with no tie. Then the boundaries are written, `total` is their sum
// less lo each, and the result is true; otherwise false, and the caller predicts and proves the
// batch the general way. The proof holds whatever the prediction, so the series' drift is not
// checked here: a series that drifted fails its proof, and the general way checks it.
bool proved_inside(double top, int count, const lanes& c, double* boundary, std::int64_t& total) {
  const __m512d half = broadcast(0.5);
  // p - lo + 2^52 (exact, in [2^52, 2^53)) has the bits of 2^52 plus p - lo.
  const __m512d shift = _mm512_sub_pd(broadcast(0x1p52), c.lo);
  const __m512d step = _mm512_mul_pd(broadcast(lanes_per_vector), c.spacing);
  __m512d m = midpoint(group_levels(top, 0, count), c);
  __mmask8 ok = every_lane;
  __m512i sum = _mm512_setzero_si512();
  const int full = count / lanes_per_vector;
  const auto group = [&](__m512d at, __mmask8 live) {
    const __m512d p = round_up(at);
    const __m512d before = term(_mm512_sub_pd(p, half), c.width);
    const __m512d after = term(_mm512_add_pd(p, half), c.width);
    const __mmask8 inside = static_cast<__mmask8>(_mm512_cmp_pd_mask(p, c.lo, _CMP_GT_OQ) &
                                                  _mm512_cmp_pd_mask(p, c.hi, _CMP_LT_OQ));
    const __mmask8 proof = static_cast<__mmask8>(_mm512_cmp_pd_mask(before, m, _CMP_GT_OQ) &
                                                 _mm512_cmp_pd_mask(after, m, _CMP_LT_OQ));
    ok = static_cast<__mmask8>(ok & ((inside & proof) | static_cast<__mmask8>(~live)));
    sum = _mm512_mask_add_epi64(sum, live, sum, _mm512_castpd_si512(_mm512_add_pd(p, shift)));
    return p;
  };
  series s[most_series];
  const int runs_of_series = start_series(top, count, c, s);
  // A series is series_levels / lanes_per_vector groups; only the batch's last may be partial.
  // Each series is stepped in a loop of its own, where it stays in registers.
  constexpr int groups_per_series = series_levels / lanes_per_vector;
  for (int k = 0, g = 0; k < runs_of_series; ++k) {
    const int end = full < groups_per_series * (k + 1) ? full : groups_per_series * (k + 1);
    series& here = s[k];
    for (; g < end; ++g, m = _mm512_sub_pd(m, step)) {
      _mm512_storeu_pd(boundary + lanes_per_vector * g, group(here.value, every_lane));
      advance(here);
    }
  }
  const int rest = count - lanes_per_vector * full;
  if (rest > 0) {
    m = midpoint(group_levels(top, full, count), c);
    const __mmask8 live = first_lanes(rest);
    const __m512d p = group(s[full / groups_per_series].value, live);
    _mm512_mask_storeu_pd(boundary + lanes_per_vector * full, live, p);
  }
  if (ok != every_lane) return false;
  // Modulo 2^64: the true sum, below 2^60, is what is left.
  const std::uint64_t bits_of_shift = 0x4330000000000000;  // the bits of 2^52
  total =
      static_cast<std::int64_t>(lane_sum(sum) - static_cast<std::uint64_t>(count) * bits_of_shift);
  return true;
}

}  // namespace

std::int64_t boundary_batch_avx512(std::int64_t first, int count, double spacing, double lo,
                                   double hi, double width, double* boundary, std::uint8_t* flags) {
  const lanes c{broadcast(spacing), broadcast(lo), broadcast(hi), broadcast(width)};
  // A boundary less lo, below 2^52, read as an integer: its bits plus 2^52's, less 2^52's.
  const __m512d magic = broadcast(0x1p52);
  const bool summable = hi - lo < 0x1p52;
  __m512i total = _mm512_setzero_si512();
  std::int64_t inside_total = 0;
  unsigned unusual = 0;
  double predicted[most_levels];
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
    // The midpoints fall by eight spacings a group, exactly.
    __m512d m = midpoint(group_levels(top, 0, here), c);
    const __m512d step = _mm512_mul_pd(broadcast(lanes_per_vector), c.spacing);
    for (int q = 0; q < here; q += lanes_per_vector, m = _mm512_sub_pd(m, step)) {
      const int live = here - q < lanes_per_vector ? here - q : lanes_per_vector;
      if (live < lanes_per_vector) m = midpoint(group_levels(top, q / lanes_per_vector, here), c);
      __m512d p;
      __mmask8 proved = 0, tie = 0;
      prove(m, _mm512_loadu_pd(predicted + q), c, p, proved, tie);
      const __mmask8 lanes_live = first_lanes(live);
      unusual |= (~proved | tie) & lanes_live;
      const __m512i counted =
          _mm512_sub_epi64(_mm512_castpd_si512(_mm512_add_pd(_mm512_sub_pd(p, c.lo), magic)),
                           _mm512_castpd_si512(magic));
      total = _mm512_mask_add_epi64(total, lanes_live, total, counted);
      _mm512_mask_storeu_pd(boundary + done + q, lanes_live, p);
      if (live == lanes_per_vector) {
        const std::uint32_t low =
            spread[proved & 0xF] * boundary_proved | spread[tie & 0xF] * boundary_tie;
        const std::uint32_t high =
            spread[proved >> 4] * boundary_proved | spread[tie >> 4] * boundary_tie;
        std::memcpy(flags + done + q, &low, sizeof low);
        std::memcpy(flags + done + q + 4, &high, sizeof high);
        continue;
      }
      for (int lane = 0; lane < live; ++lane) {
        flags[done + q + lane] = static_cast<std::uint8_t>(
            ((proved >> lane) & 1) * boundary_proved | ((tie >> lane) & 1) * boundary_tie);
      }
    }
  }
  if (unusual != 0 || !summable) return -1;
  return inside_total + static_cast<std::int64_t>(lane_sum(total));
}

}  // namespace pibench
