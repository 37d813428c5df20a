// One lane in plain C++: the lanes of every processor without a vector path of its own, and the
// meaning of every operation that the other lane headers (SSE2, AVX2, AVX-512, NEON) offer on all
// their lanes at once. The kernels are written once over these operations.
//
// Each arithmetic operation is one IEEE double operation, rounded on its own to nearest. There is
// no multiply-add: no operation rounds twice as one, so no kernel can fuse a term's multiply and
// add (and the build's -ffp-contract=off keeps the compiler from fusing them on its own).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "lanes/namespace.h"

namespace pibench::PIBENCH_LANES {

inline constexpr int lane_count = 1;

using real = double;             // a double in each lane
using mask = bool;               // a verdict for each lane
using indices = std::int64_t;    // interval indices, exact as doubles
using integers = std::uint64_t;  // 64-bit integers, added modulo 2^64

// Every lane v; lane k holds k.
inline real broadcast(double v) { return v; }
inline real lane_offsets() { return 0.0; }
inline real add(real a, real b) { return a + b; }
inline real sub(real a, real b) { return a - b; }
inline real mul(real a, real b) { return a * b; }
inline real div(real a, real b) { return a / b; }
inline real square_root(real v) { return std::sqrt(v); }
inline real magnitude(real v) { return std::fabs(v); }
inline real larger(real a, real b) { return a > b ? a : b; }
// Rounded up to a whole number, with no exception raised; not-a-number stays itself.
inline real ceiling(real v) { return std::ceil(v); }
// v clamped into [lo, hi]; not-a-number lands on lo.
inline real clamp(real v, real lo, real hi) {
  const real above_lo = v > lo ? v : lo;
  return above_lo < hi ? above_lo : hi;
}

// Ordered comparisons: false where either side is not a number (but for the clamp above, every
// operation passes not-a-number on, and none raises an exception for it).
inline mask less(real a, real b) { return a < b; }
inline mask less_equal(real a, real b) { return a <= b; }
inline mask greater(real a, real b) { return a > b; }
inline mask greater_equal(real a, real b) { return a >= b; }
inline mask equal(real a, real b) { return a == b; }
inline mask both(mask a, mask b) { return a && b; }
inline mask either(mask a, mask b) { return a || b; }
inline mask other_lanes(mask m) { return !m; }
inline mask no_lanes() { return false; }
inline mask all_lanes() { return true; }
// The lanes below n.
inline mask first_lanes(int n) { return n > 0; }
// Bit k set where lane k holds.
inline unsigned bits(mask m) { return m ? 1u : 0u; }
inline bool any(mask m) { return m; }
inline bool all(mask m) { return m; }
// sum + v in the lanes of m, sum elsewhere.
inline real add_where(real sum, mask m, real v) { return m ? sum + v : sum; }

template <int lane>
double lane_value(real v) {
  static_assert(lane == 0);
  return v;
}
// To and from memory aligned to a double only.
inline void store(double* to, real v) { *to = v; }
inline real load(const double* from) { return *from; }
// Only the lanes of m are written.
inline void store_where(double* to, mask m, real v) {
  if (m) *to = v;
}

// Consecutive interval indices from `first` in the lanes, and the lanes' next ones; to_real
// converts them exactly.
inline indices first_indices(std::int32_t first) { return first; }
inline indices next_indices(indices i) { return i + lane_count; }
inline real to_real(indices i) { return static_cast<double>(i); }

// The bit pattern of each lane's double.
inline integers bits_of(real v) {
  integers bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
inline integers no_integers() { return 0; }
inline integers broadcast_integer(std::uint64_t v) { return v; }
inline integers add_integers(integers a, integers b) { return a + b; }
inline integers sub_integers(integers a, integers b) { return a - b; }
inline integers and_integers(integers a, integers b) { return a & b; }
inline mask equal_integers(integers a, integers b) { return a == b; }
inline integers add_integers_where(integers sum, mask m, integers v) { return m ? sum + v : sum; }
inline void store(std::uint64_t* to, integers v) { *to = v; }

}  // namespace pibench::PIBENCH_LANES
