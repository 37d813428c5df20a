// The boundary batch written once over the lanes of a path's file (lanes/scalar.h says what the
// lanes offer): each lane takes one level, its prediction and the two evaluations of the proof
// (sum/runs/internal/run_levels.h), with the operations of the scalar definitions, so every lane
// gives their bits. Included after the file's lane header, in its namespace.
//
// The paths differ in where a prediction comes from. Narrow lanes (SSE2, NEON, one lane) invert
// the term at every level: sqrt((4 - m) / m) / width - 1/2. Wide ones (AVX2, AVX-512) step a cubic
// series in the level by forward differences: two divisions a level for the proof instead of five
// operations of the divider. The series' start values come from its coefficients (the inverse's
// derivatives). A batch is first proved straight from its series as they step. Only where that
// fails are its series' last predictions checked against the inverse itself: where a series has
// drifted (in the lowest binades, where the inverse bends sharply), its levels are predicted from
// the inverse.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "lanes/namespace.h"
#include "lanes/term.h"
#include "sum/runs/internal/boundary_paths.h"

namespace pibench::PIBENCH_LANES {

// A series' start values and its check cost about ten divisions and square roots, against the
// two divisions a level of the proof: at 64 levels they were about a quarter of a batch's time
// (AVX2). Longer series drift further before their check; at 512 and 1024 levels a sum was slower
// again.
inline constexpr int series_levels = 256;  // the levels one series predicts
inline constexpr int most_levels = 1024;   // a batch's predictions, kept on the stack
static_assert(most_levels % series_levels == 0, "a batch holds whole series");
inline constexpr int most_series = most_levels / series_levels;

// A mask of four lanes as four bytes of 0 or 1, the first lane's first in memory: where the lanes
// come in fours on a little-endian processor (x86-64), the flags of four levels are one store.
inline constexpr bool flags_by_fours =
    lane_count % 4 == 0 && std::endian::native == std::endian::little;
inline constexpr std::uint32_t spread[16] = {
    0x00000000, 0x00000001, 0x00000100, 0x00000101, 0x00010000, 0x00010001, 0x00010100, 0x00010101,
    0x01000000, 0x01000001, 0x01000100, 0x01000101, 0x01010000, 0x01010001, 0x01010100, 0x01010101};

struct batch_constants {
  real spacing, lo, hi, width;
};

// The lanes' sum modulo 2^64, what the hardware's additions give and the caller wants.
inline std::uint64_t lane_total(integers v) {
  std::uint64_t lanes[lane_count];
  store(lanes, v);
  std::uint64_t total = 0;
  for (const std::uint64_t lane : lanes) total += lane;
  return total;
}

// The midpoints of the levels, exact.
inline real midpoint(real level, const batch_constants& c) {
  return mul(sub(level, broadcast(0.5)), c.spacing);
}

// sqrt((4 - m) / m) / width - 1/2: where the boundary of m lies, before rounding up.
inline real inverse(real m, const batch_constants& c) {
  const real y = square_root(div(sub(broadcast(4.0), m), m));
  return sub(div(y, c.width), broadcast(0.5));
}

// The levels of a group of lanes: top - lane_count g - {0, 1, ...}, the ones past the batch
// repeating its last level (valid, and dropped).
inline real group_levels(double top, int group, int count) {
  const double first = top - lane_count * group;
  const real level = sub(broadcast(first), lane_offsets());
  return larger(level, broadcast(top - (count - 1)));
}

// The proof of a group's predictions `at` for the midpoints m, each prediction rounded up and
// clamped into [lo, hi] (a prediction that is not a number lands on lo).
inline void prove(real m, real at, const batch_constants& c, real& boundary, mask& proved,
                  mask& tie) {
  const real half = broadcast(0.5);
  const real p = clamp(ceiling(at), c.lo, c.hi);
  const real before = term(sub(p, half), c.width);
  const real at_p = term(add(p, half), c.width);
  const mask low_ok = either(less_equal(p, c.lo), greater(before, m));
  const mask below_hi = less(p, c.hi);
  const mask high_ok = either(greater_equal(p, c.hi), less_equal(at_p, m));
  boundary = p;
  proved = both(low_ok, high_ok);
  tie = both(below_hi, equal(at_p, m));
}

// The predictions from the inverse, level by level.
struct predicted_by_inverse {
  bool proves_inside(double, int, const batch_constants&, double*, std::int64_t&) { return false; }
  void predict(double, int, const batch_constants&) {}
  real at(int, real m, const batch_constants& c) const { return inverse(m, c); }
};

// The inverse and its first three forward differences for steps of lane_count levels down,
// from the derivatives of y = sqrt(4 / m - 1): with a = 1 / m and b = 1 / y,
// y' = -2 a^2 b, y'' = 4 a^3 b - 4 a^4 b^3, y''' = -12 a^4 b + 24 a^5 b^3 - 24 a^6 b^5.
struct series {
  real value, first, second, third;
};

inline series series_at(real level, const batch_constants& c) {
  const real m = midpoint(level, c);
  const real y = square_root(div(sub(broadcast(4.0), m), m));
  const real a = div(broadcast(1.0), m);
  const real b = div(broadcast(1.0), y);
  const real a2 = mul(a, a), b2 = mul(b, b);
  const real a2b = mul(a2, b);
  const real a4b = mul(a2b, a2);
  const real d1 = mul(broadcast(-2.0), a2b);
  const real d2 = mul(mul(broadcast(4.0), mul(a2b, a)), sub(broadcast(1.0), mul(a, b2)));
  // -12 a^4 b (1 - 2 a b^2 + 2 a^2 b^4)
  const real ab2 = mul(a, b2);
  const real d3 = mul(mul(broadcast(-12.0), a4b), add(sub(broadcast(1.0), mul(broadcast(2.0), ab2)),
                                                      mul(broadcast(2.0), mul(ab2, ab2))));
  // m falls by h = lane_count spacings a step; index = y / width - 1/2.
  const real h = mul(broadcast(-static_cast<double>(lane_count)), c.spacing);
  const real h2 = mul(h, h);
  const real linear = div(mul(d1, h), c.width);
  const real square = div(mul(d2, h2), mul(broadcast(2.0), c.width));
  const real cube = div(mul(d3, mul(h2, h)), mul(broadcast(6.0), c.width));
  return {sub(div(y, c.width), broadcast(0.5)), add(add(linear, square), cube),
          add(add(square, square), mul(broadcast(6.0), cube)), mul(broadcast(6.0), cube)};
}

// The series of `count` levels from `top` (at most most_levels), series_levels each; returns how
// many. Their start values are computed together, so that their latencies (a square root and
// several divisions in a chain) overlap rather than add. Out of line: called once a batch by
// both ways of predicting, and inlined into each it only made them longer.
[[gnu::noinline]] inline int start_series(double top, int count, const batch_constants& c,
                                          series* s) {
  const int runs_of_series = (count + series_levels - 1) / series_levels;
  // At most most_series: the bound lets the compiler lay the series out side by side.
  for (int k = 0; k < most_series && k < runs_of_series; ++k) {
    s[k] = series_at(group_levels(top - series_levels * k, 0, count - series_levels * k), c);
  }
  return runs_of_series;
}

// The series' next group: each forward difference takes the next one's step.
inline void advance(series& s) {
  s.value = add(s.value, s.first);
  s.first = add(s.first, s.second);
  s.second = add(s.second, s.third);
}

// The common case in fewer instructions: every level's series predicts its boundary strictly
// inside (lo, hi), proved, with no tie. Then the boundaries are written, `total` is their sum
// less lo each, and the result is true; otherwise false, and the caller predicts and proves the
// batch the general way. The proof holds whatever the prediction, so the series' drift is not
// checked here: a series that drifted fails its proof, and the general way checks it.
inline bool proved_inside(double top, int count, const batch_constants& c, double* boundary,
                          std::int64_t& total) {
  const real half = broadcast(0.5);
  // p - lo + 2^52 (exact, in [2^52, 2^53)) has the bits of 2^52 plus p - lo.
  const real shift = sub(broadcast(0x1p52), c.lo);
  const real step = mul(broadcast(lane_count), c.spacing);
  real m = midpoint(group_levels(top, 0, count), c);
  mask ok = all_lanes();
  integers sum = no_integers();
  const int full = count / lane_count;
  const auto group = [&](real at, mask live) {
    const real p = ceiling(at);
    const real before = term(sub(p, half), c.width);
    const real after = term(add(p, half), c.width);
    const mask inside = both(greater(p, c.lo), less(p, c.hi));
    const mask proof = both(greater(before, m), less(after, m));
    ok = both(ok, either(both(inside, proof), other_lanes(live)));
    sum = add_integers_where(sum, live, bits_of(add(p, shift)));
    return p;
  };
  series s[most_series];
  const int runs_of_series = start_series(top, count, c, s);
  // A series is series_levels / lane_count groups; only the batch's last may be partial. Each
  // series is stepped in a loop of its own, where it stays in registers.
  constexpr int groups_per_series = series_levels / lane_count;
  for (int k = 0, g = 0; k < runs_of_series; ++k) {
    const int end = full < groups_per_series * (k + 1) ? full : groups_per_series * (k + 1);
    series& here = s[k];
    for (; g < end; ++g, m = sub(m, step)) {
      store(boundary + lane_count * g, group(here.value, all_lanes()));
      advance(here);
    }
  }
  const int rest = count - lane_count * full;
  if (rest > 0) {
    m = midpoint(group_levels(top, full, count), c);
    const mask live = first_lanes(rest);
    const real p = group(s[full / groups_per_series].value, live);
    store_where(boundary + lane_count * full, live, p);
  }
  if (!all(ok)) return false;
  // Modulo 2^64: the true sum, below 2^60, is what is left.
  const std::uint64_t bits_of_shift = 0x4330000000000000;  // the bits of 2^52
  total = static_cast<std::int64_t>(lane_total(sum) -
                                    static_cast<std::uint64_t>(count) * bits_of_shift);
  return true;
}

// The predictions from the series, each series' last checked against the inverse, and the series
// predicted by the inverse where it drifted.
struct predicted_by_series {
  bool proves_inside(double top, int count, const batch_constants& c, double* boundary,
                     std::int64_t& total) {
    return proved_inside(top, count, c, boundary, total);
  }

  // The predictions of `count` levels from `top` (at most most_levels).
  void predict(double top, int count, const batch_constants& c) {
    series s[most_series];
    const int runs_of_series = start_series(top, count, c, s);
    for (int k = 0; k < runs_of_series; ++k) {
      const int here =
          count - series_levels * k < series_levels ? count - series_levels * k : series_levels;
      const int groups = (here + lane_count - 1) / lane_count;
      double* out = predicted + series_levels * k;
      for (int g = 0; g < groups; ++g) {
        store(out + lane_count * g, s[k].value);
        advance(s[k]);
      }
      // The last group against the inverse: a quarter of an index is far more than the series'
      // rounding, far less than a miss.
      const double from = top - series_levels * k;
      const int last = groups - 1;
      const real exact = inverse(midpoint(group_levels(from, last, here), c), c);
      const real drift = magnitude(sub(load(out + lane_count * last), exact));
      if (all(less_equal(drift, broadcast(0.25)))) continue;
      for (int g = 0; g < groups; ++g) {
        store(out + lane_count * g, inverse(midpoint(group_levels(from, g, here), c), c));
      }
    }
  }

  real at(int q, real, const batch_constants&) const { return load(predicted + q); }

  double predicted[most_levels];
};

// For the levels first, first - 1, ..., first - (count - 1), as boundary_batch_entry
// (sum/runs/internal/boundary_paths.h) says.
template <class Prediction>
inline std::int64_t boundary_batch(std::int64_t first, int count, double spacing, double lo,
                                   double hi, double width, double* boundary, std::uint8_t* flags) {
  const batch_constants c{broadcast(spacing), broadcast(lo), broadcast(hi), broadcast(width)};
  // A boundary less lo, below 2^52, read as an integer: its bits plus 2^52's, less 2^52's.
  const real magic = broadcast(0x1p52);
  const bool summable = hi - lo < 0x1p52;
  integers total = no_integers();
  std::int64_t inside_total = 0;
  unsigned unusual = 0;
  Prediction prediction;
  // Whether a part of the batch went the general way: from then on the result may be -1, and the
  // parts proved inside need their flags too (all proved, no tie).
  bool general = false;
  for (int done = 0; done < count; done += most_levels) {
    const int here = count - done < most_levels ? count - done : most_levels;
    const double top = static_cast<double>(first - done);
    std::int64_t part = 0;
    if (summable && prediction.proves_inside(top, here, c, boundary + done, part)) {
      inside_total += part;
      if (general) std::memset(flags + done, boundary_proved, static_cast<std::size_t>(here));
      continue;
    }
    prediction.predict(top, here, c);
    if (!general) std::memset(flags, boundary_proved, static_cast<std::size_t>(done));
    general = true;
    // The midpoints fall by lane_count spacings a group, exactly.
    real m = midpoint(group_levels(top, 0, here), c);
    const real step = mul(broadcast(lane_count), c.spacing);
    for (int q = 0; q < here; q += lane_count, m = sub(m, step)) {
      const int live = here - q < lane_count ? here - q : lane_count;
      if (live < lane_count) m = midpoint(group_levels(top, q / lane_count, here), c);
      real p;
      mask proved, tie;
      prove(m, prediction.at(q, m, c), c, p, proved, tie);
      const mask lanes_live = first_lanes(live);
      unusual |= (~bits(proved) | bits(tie)) & bits(lanes_live);
      const integers counted = sub_integers(bits_of(add(sub(p, c.lo), magic)), bits_of(magic));
      total = add_integers_where(total, lanes_live, counted);
      store_where(boundary + done + q, lanes_live, p);
      if (flags_by_fours && live == lane_count) {
        for (int four = 0; four < lane_count; four += 4) {
          const unsigned proved_here = (bits(proved) >> four) & 0xF;
          const unsigned tie_here = (bits(tie) >> four) & 0xF;
          const std::uint32_t both_flags =
              spread[proved_here] * boundary_proved | spread[tie_here] * boundary_tie;
          std::memcpy(flags + done + q + four, &both_flags, sizeof both_flags);
        }
        continue;
      }
      for (int lane = 0; lane < live; ++lane) {
        flags[done + q + lane] =
            static_cast<std::uint8_t>(((bits(proved) >> lane) & 1) * boundary_proved |
                                      ((bits(tie) >> lane) & 1) * boundary_tie);
      }
    }
  }
  if (unusual != 0 || !summable) return -1;
  return inside_total + static_cast<std::int64_t>(lane_total(total));
}

}  // namespace pibench::PIBENCH_LANES
