// The boundaries of two levels at a time, on any 64-bit ARM processor: NEON is part of the ARMv8-A
// baseline. Each prediction comes from the inverse itself, with separate multiply and add
// intrinsics, never a fused one. Like the other paths, it calls no inline function shared with
// other files.
#include <arm_neon.h>

#include "sum/runs/internal/boundary_paths.h"

namespace pibench {
namespace {

struct lanes {
  float64x2_t spacing, lo, hi, width;
};

// 4 / (x x + 1) with x = (index plus 0.5) width: the term's operations in the definition's order.
float64x2_t term(float64x2_t index_and_half, float64x2_t width) {
  const float64x2_t x = vmulq_f64(index_and_half, width);
  return vdivq_f64(vdupq_n_f64(4.0), vaddq_f64(vmulq_f64(x, x), vdupq_n_f64(1.0)));
}

// a where the lane of `take_a` is set, else b.
float64x2_t select(uint64x2_t take_a, float64x2_t a, float64x2_t b) {
  return vbslq_f64(take_a, a, b);
}

void two_levels(float64x2_t level, const lanes& c, float64x2_t& boundary, uint64x2_t& proved,
                uint64x2_t& tie) {
  const float64x2_t half = vdupq_n_f64(0.5);
  const float64x2_t m = vmulq_f64(vsubq_f64(level, half), c.spacing);
  const float64x2_t inverse = vsqrtq_f64(vdivq_f64(vsubq_f64(vdupq_n_f64(4.0), m), m));
  // FRINTP: the ceiling, exact; not-a-number stays itself.
  const float64x2_t at = vrndpq_f64(vsubq_f64(vdivq_f64(inverse, c.width), half));
  // NEON's max and min would pass a not-a-number through; the comparisons are false for it, so a
  // lane whose inverse is not a number lands on lo, as the scalar prediction has it.
  const float64x2_t above_lo = select(vcgtq_f64(at, c.lo), at, c.lo);
  const float64x2_t p = select(vcltq_f64(above_lo, c.hi), above_lo, c.hi);
  const float64x2_t before = term(vsubq_f64(p, half), c.width);
  const float64x2_t at_p = term(vaddq_f64(p, half), c.width);
  const uint64x2_t low_ok = vorrq_u64(vcleq_f64(p, c.lo), vcgtq_f64(before, m));
  const uint64x2_t high_ok = vorrq_u64(vcgeq_f64(p, c.hi), vcleq_f64(at_p, m));
  boundary = p;
  proved = vandq_u64(low_ok, high_ok);
  tie = vandq_u64(vcltq_f64(p, c.hi), vceqq_f64(at_p, m));
}

}  // namespace

std::int64_t boundary_batch_neon(std::int64_t first, int count, double spacing, double lo,
                                 double hi, double width, double* boundary, std::uint8_t* flags) {
  const lanes c{vdupq_n_f64(spacing), vdupq_n_f64(lo), vdupq_n_f64(hi), vdupq_n_f64(width)};
  const bool summable = hi - lo < 0x1p52;
  // A boundary less lo is a whole number below 2^52: it converts to an integer exactly.
  int64x2_t total = vdupq_n_s64(0);
  bool unusual = false;
  for (int q = 0; q < count; q += 2) {
    const int live = count - q < 2 ? count - q : 2;
    const double top = static_cast<double>(first - q);
    const float64x2_t level = {top, live == 2 ? top - 1.0 : top};
    float64x2_t p;
    uint64x2_t proved, tie;
    two_levels(level, c, p, proved, tie);
    int64x2_t counted = vcvtq_s64_f64(vsubq_f64(p, c.lo));
    if (live == 1) counted = vsetq_lane_s64(0, counted, 1);
    total = vaddq_s64(total, counted);
    const bool proved_lane[2] = {vgetq_lane_u64(proved, 0) != 0, vgetq_lane_u64(proved, 1) != 0};
    const bool tie_lane[2] = {vgetq_lane_u64(tie, 0) != 0, vgetq_lane_u64(tie, 1) != 0};
    double out[2];
    vst1q_f64(out, p);
    for (int lane = 0; lane < live; ++lane) {
      unusual = unusual || !proved_lane[lane] || tie_lane[lane];
      boundary[q + lane] = out[lane];
      flags[q + lane] = static_cast<std::uint8_t>((proved_lane[lane] ? boundary_proved : 0) |
                                                  (tie_lane[lane] ? boundary_tie : 0));
    }
  }
  if (unusual || !summable) return -1;
  return vgetq_lane_s64(total, 0) + vgetq_lane_s64(total, 1);
}

}  // namespace pibench
