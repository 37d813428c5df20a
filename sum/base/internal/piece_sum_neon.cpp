// The piece sum two terms at a time, on any 64-bit ARM processor: NEON is part of the ARMv8-A
// baseline. Separate multiply and add intrinsics, never a fused one. Like the other paths, it calls
// no inline function shared with other files.
#include <arm_neon.h>

#include "sum/base/internal/piece_paths.h"

namespace pibench {
namespace {

struct lanes {
  float64x2_t width, base, half_spacing;
};

// r(t) for the two indices, each given as the index plus 0.5 (the first two of the term's
// operations, both exact), and in `ties` the lanes whose term is a tie.
float64x2_t rounded_terms(float64x2_t index_and_half, const lanes& c, uint64x2_t& ties) {
  const float64x2_t x = vmulq_f64(index_and_half, c.width);
  const float64x2_t t = vdivq_f64(vdupq_n_f64(4.0), vaddq_f64(vmulq_f64(x, x), vdupq_n_f64(1.0)));
  const float64x2_t r = vsubq_f64(vaddq_f64(c.base, t), c.base);
  const float64x2_t distance = vabsq_f64(vsubq_f64(t, r));
  ties = vorrq_u64(ties, vceqq_f64(distance, c.half_spacing));
  return r;
}

}  // namespace

piece_result piece_sum_neon(std::int64_t begin, std::int64_t end, double width, double base) {
  const lanes c{vdupq_n_f64(width), vdupq_n_f64(base), vdupq_n_f64(base * 0x1p-53)};
  // Indices are kept as doubles, index plus 0.5, exact below 2^52, as on the other paths.
  const double first = static_cast<double>(begin) + 0.5;
  float64x2_t index = {first, first + 1.0};
  const float64x2_t two = vdupq_n_f64(2.0);
  float64x2_t sum0 = vdupq_n_f64(0.0), sum1 = vdupq_n_f64(0.0);
  uint64x2_t ties = vdupq_n_u64(0);
  std::int64_t remaining = end - begin;
  // Two sums, so that the additions do not wait for each other.
  for (; remaining >= 4; remaining -= 4) {
    sum0 = vaddq_f64(sum0, rounded_terms(index, c, ties));
    index = vaddq_f64(index, two);
    sum1 = vaddq_f64(sum1, rounded_terms(index, c, ties));
    index = vaddq_f64(index, two);
  }
  const float64x2_t lane_numbers = {0.0, 1.0};
  for (; remaining > 0; remaining -= 2) {
    // A lane past the end is computed (its term is finite) and then dropped.
    const uint64x2_t live = vcltq_f64(lane_numbers, vdupq_n_f64(static_cast<double>(remaining)));
    uint64x2_t tail_ties = vdupq_n_u64(0);
    const float64x2_t r = rounded_terms(index, c, tail_ties);
    sum0 = vaddq_f64(sum0, vreinterpretq_f64_u64(vandq_u64(live, vreinterpretq_u64_f64(r))));
    ties = vorrq_u64(ties, vandq_u64(live, tail_ties));
    index = vaddq_f64(index, two);
  }
  const float64x2_t sum = vaddq_f64(sum0, sum1);
  const double total = vgetq_lane_f64(sum, 0) + vgetq_lane_f64(sum, 1);
  const bool tie = (vgetq_lane_u64(ties, 0) | vgetq_lane_u64(ties, 1)) != 0;
  return {total, tie};
}

}  // namespace pibench
