// The block sum two terms at a time, on any 64-bit ARM processor: Advanced SIMD (NEON) with double
// lanes is part of the ARMv8-A baseline, so this file needs no target flag. Every multiply and add
// is its own intrinsic (vmulq_f64, vaddq_f64), never vfmaq_f64, and the build's -ffp-contract=off
// keeps the compiler from fusing them into FMLA.
//
// Like the other paths, this file calls no inline function shared with other files.
#include <arm_neon.h>

#include "kernel/block_paths.h"

namespace pibench {
namespace {

// The term of each lane's index, given as a double (exact below 2^53): the five rounded operations
// of the scalar definition.
float64x2_t terms(float64x2_t index, float64x2_t width) {
  const float64x2_t x = vmulq_f64(vaddq_f64(index, vdupq_n_f64(0.5)), width);
  return vdivq_f64(vdupq_n_f64(4.0), vaddq_f64(vmulq_f64(x, x), vdupq_n_f64(1.0)));
}

}  // namespace

double block_sum_neon(double sum, std::int32_t begin, std::int32_t end, double width) {
  const float64x2_t width2 = vdupq_n_f64(width);
  const double first = static_cast<double>(begin);
  float64x2_t index = {first, first + 1.0};
  std::int64_t remaining = std::int64_t{end} - begin;
  for (; remaining >= 2; remaining -= 2) {
    const float64x2_t t = terms(index, width2);
    sum += vgetq_lane_f64(t, 0);
    sum += vgetq_lane_f64(t, 1);
    index = vaddq_f64(index, vdupq_n_f64(2.0));
  }
  if (remaining == 1) sum += vgetq_lane_f64(terms(index, width2), 0);
  return sum;
}

}  // namespace pibench
