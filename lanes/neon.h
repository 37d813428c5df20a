// Two double lanes on Advanced SIMD (NEON), part of every ARMv8-A processor, so a file needs no
// target flag for them. The operations and what each means are those of lanes/scalar.h, on every
// lane at once; each arithmetic one is one IEEE operation per lane, rounded on its own. There is
// no multiply-add (no vfmaq_f64), so none can be written, and the build's -ffp-contract=off keeps
// the compiler from fusing a multiply and an add into FMLA.
#pragma once

#include <arm_neon.h>

#include <cstdint>

#include "lanes/namespace.h"

namespace pibench::PIBENCH_LANES {

inline constexpr int lane_count = 2;

using real = float64x2_t;
using mask = uint64x2_t;      // all ones in a lane that holds, zeros elsewhere
using indices = float64x2_t;  // interval indices as doubles, exact below 2^53
using integers = uint64x2_t;  // 64-bit integers, added modulo 2^64

inline real broadcast(double v) { return vdupq_n_f64(v); }
inline real lane_offsets() { return real{0.0, 1.0}; }
inline real add(real a, real b) { return vaddq_f64(a, b); }
inline real sub(real a, real b) { return vsubq_f64(a, b); }
inline real mul(real a, real b) { return vmulq_f64(a, b); }
inline real div(real a, real b) { return vdivq_f64(a, b); }
inline real square_root(real v) { return vsqrtq_f64(v); }
inline real magnitude(real v) { return vabsq_f64(v); }
inline real larger(real a, real b) { return vmaxq_f64(a, b); }
// FRINTP: the ceiling, exact; not-a-number stays itself.
inline real ceiling(real v) { return vrndpq_f64(v); }
// NEON's max and min would pass a not-a-number through; the comparisons are false for it, so such
// a lane lands on lo.
inline real clamp(real v, real lo, real hi) {
  const real above_lo = vbslq_f64(vcgtq_f64(v, lo), v, lo);
  return vbslq_f64(vcltq_f64(above_lo, hi), above_lo, hi);
}

inline mask less(real a, real b) { return vcltq_f64(a, b); }
inline mask less_equal(real a, real b) { return vcleq_f64(a, b); }
inline mask greater(real a, real b) { return vcgtq_f64(a, b); }
inline mask greater_equal(real a, real b) { return vcgeq_f64(a, b); }
inline mask equal(real a, real b) { return vceqq_f64(a, b); }
inline mask both(mask a, mask b) { return vandq_u64(a, b); }
inline mask either(mask a, mask b) { return vorrq_u64(a, b); }
inline mask other_lanes(mask m) { return veorq_u64(m, vdupq_n_u64(~std::uint64_t{0})); }
inline mask no_lanes() { return vdupq_n_u64(0); }
inline mask all_lanes() { return vdupq_n_u64(~std::uint64_t{0}); }
inline mask first_lanes(int n) { return less(lane_offsets(), broadcast(static_cast<double>(n))); }
inline unsigned bits(mask m) {
  return static_cast<unsigned>((vgetq_lane_u64(m, 0) & 1) | (vgetq_lane_u64(m, 1) & 2));
}
inline bool any(mask m) { return (vgetq_lane_u64(m, 0) | vgetq_lane_u64(m, 1)) != 0; }
inline bool all(mask m) { return (vgetq_lane_u64(m, 0) & vgetq_lane_u64(m, 1)) != 0; }
inline real add_where(real sum, mask m, real v) {
  return vaddq_f64(sum, vreinterpretq_f64_u64(vandq_u64(m, vreinterpretq_u64_f64(v))));
}

template <int lane>
double lane_value(real v) {
  static_assert(lane >= 0 && lane < lane_count);
  return vgetq_lane_f64(v, lane);
}
inline void store(double* to, real v) { vst1q_f64(to, v); }
inline real load(const double* from) { return vld1q_f64(from); }
inline void store_where(double* to, mask m, real v) {
  if (vgetq_lane_u64(m, 0) != 0) to[0] = vgetq_lane_f64(v, 0);
  if (vgetq_lane_u64(m, 1) != 0) to[1] = vgetq_lane_f64(v, 1);
}

inline indices first_indices(std::int32_t first) {
  const double at = static_cast<double>(first);
  return indices{at, at + 1.0};
}
inline indices next_indices(indices i) { return vaddq_f64(i, vdupq_n_f64(lane_count)); }
inline real to_real(indices i) { return i; }

inline integers bits_of(real v) { return vreinterpretq_u64_f64(v); }
inline integers no_integers() { return vdupq_n_u64(0); }
inline integers broadcast_integer(std::uint64_t v) { return vdupq_n_u64(v); }
inline integers add_integers(integers a, integers b) { return vaddq_u64(a, b); }
inline integers sub_integers(integers a, integers b) { return vsubq_u64(a, b); }
inline integers and_integers(integers a, integers b) { return vandq_u64(a, b); }
inline mask equal_integers(integers a, integers b) { return vceqq_u64(a, b); }
inline integers add_integers_where(integers sum, mask m, integers v) {
  return vaddq_u64(sum, vandq_u64(v, m));
}
inline void store(std::uint64_t* to, integers v) { vst1q_u64(to, v); }

}  // namespace pibench::PIBENCH_LANES
