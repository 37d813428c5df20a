// Two double lanes on SSE2, part of every x86-64 processor. The operations and what each means
// are those of lanes/scalar.h, on every lane at once; each arithmetic one is one IEEE operation per
// lane, rounded on its own. There is no multiply-add, so none can be written.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "lanes/namespace.h"

namespace pibench::PIBENCH_LANES {

inline constexpr int lane_count = 2;

using real = __m128d;
using mask = __m128d;      // all ones in a lane that holds, zeros elsewhere
using indices = __m128i;   // 32-bit interval indices, two of the four used
using integers = __m128i;  // 64-bit integers, added modulo 2^64

inline real broadcast(double v) { return _mm_set1_pd(v); }
inline real lane_offsets() { return _mm_setr_pd(0.0, 1.0); }
inline real add(real a, real b) { return _mm_add_pd(a, b); }
inline real sub(real a, real b) { return _mm_sub_pd(a, b); }
inline real mul(real a, real b) { return _mm_mul_pd(a, b); }
inline real div(real a, real b) { return _mm_div_pd(a, b); }
inline real square_root(real v) { return _mm_sqrt_pd(v); }
inline real magnitude(real v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }
inline real larger(real a, real b) { return _mm_max_pd(a, b); }

// SSE2 has no rounding instruction: the ceiling of a value below 2^52 in magnitude, by adding and
// subtracting 2^52 (exact for the whole part), corrected by one where that rounded down.
inline real ceiling(real v) {
  const __m128d big = _mm_set1_pd(0x1p52);
  const __m128d sign = _mm_and_pd(v, _mm_set1_pd(-0.0));
  const __m128d size = magnitude(v);
  const __m128d whole = _mm_or_pd(_mm_sub_pd(_mm_add_pd(size, big), big), sign);  // to nearest
  const __m128d rounded = _mm_cmplt_pd(size, big);
  const __m128d up = _mm_and_pd(_mm_cmplt_pd(whole, v), _mm_set1_pd(1.0));
  const __m128d result = _mm_add_pd(whole, up);
  // Values of 2^52 and above are whole already; not-a-number stays itself.
  return _mm_or_pd(_mm_and_pd(rounded, result), _mm_andnot_pd(rounded, v));
}

// v clamped into [lo, hi]. max and min return their second operand when the first is not a
// number: such a lane lands on lo.
inline real clamp(real v, real lo, real hi) { return _mm_min_pd(_mm_max_pd(v, lo), hi); }

inline mask less(real a, real b) { return _mm_cmplt_pd(a, b); }
inline mask less_equal(real a, real b) { return _mm_cmple_pd(a, b); }
inline mask greater(real a, real b) { return _mm_cmpgt_pd(a, b); }
inline mask greater_equal(real a, real b) { return _mm_cmpge_pd(a, b); }
inline mask equal(real a, real b) { return _mm_cmpeq_pd(a, b); }
inline mask both(mask a, mask b) { return _mm_and_pd(a, b); }
inline mask either(mask a, mask b) { return _mm_or_pd(a, b); }
inline mask other_lanes(mask m) { return _mm_xor_pd(m, _mm_castsi128_pd(_mm_set1_epi32(-1))); }
inline mask no_lanes() { return _mm_setzero_pd(); }
inline mask all_lanes() { return _mm_castsi128_pd(_mm_set1_epi32(-1)); }
inline mask first_lanes(int n) { return less(lane_offsets(), broadcast(static_cast<double>(n))); }
inline unsigned bits(mask m) { return static_cast<unsigned>(_mm_movemask_pd(m)); }
inline bool any(mask m) { return bits(m) != 0; }
inline bool all(mask m) { return bits(m) == 0x3; }
// sum + v in the lanes of m, sum elsewhere.
inline real add_where(real sum, mask m, real v) { return _mm_add_pd(sum, _mm_and_pd(m, v)); }

template <int lane>
double lane_value(real v) {
  static_assert(lane >= 0 && lane < lane_count);
  if constexpr (lane == 0) return _mm_cvtsd_f64(v);
  return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}
inline void store(double* to, real v) { _mm_storeu_pd(to, v); }
inline real load(const double* from) { return _mm_loadu_pd(from); }
inline void store_where(double* to, mask m, real v) {
  if ((bits(m) & 1) != 0) _mm_storel_pd(to, v);
  if ((bits(m) & 2) != 0) _mm_storeh_pd(to + 1, v);
}

// The first lanes' indices from `first`, and the next lanes'. Lanes past the end may wrap around
// the 32-bit range; their terms are never added.
inline indices first_indices(std::int32_t first) {
  return _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 0, 0));
}
inline indices next_indices(indices i) { return _mm_add_epi32(i, _mm_set1_epi32(lane_count)); }
inline real to_real(indices i) { return _mm_cvtepi32_pd(i); }

inline integers bits_of(real v) { return _mm_castpd_si128(v); }
inline integers no_integers() { return _mm_setzero_si128(); }
inline integers add_integers(integers a, integers b) { return _mm_add_epi64(a, b); }
inline integers sub_integers(integers a, integers b) { return _mm_sub_epi64(a, b); }
inline integers add_integers_where(integers sum, mask m, integers v) {
  return _mm_add_epi64(sum, _mm_and_si128(v, _mm_castpd_si128(m)));
}
inline integers broadcast_integer(std::uint64_t v) {
  return _mm_set1_epi64x(static_cast<long long>(v));
}
inline integers and_integers(integers a, integers b) { return _mm_and_si128(a, b); }
// SSE2 compares 32 bits at a time: a 64-bit lane is equal where both its halves are.
inline mask equal_integers(integers a, integers b) {
  const __m128i halves = _mm_cmpeq_epi32(a, b);
  return _mm_castsi128_pd(_mm_and_si128(halves, _mm_shuffle_epi32(halves, 0xB1)));
}
inline void store(std::uint64_t* to, integers v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
}

}  // namespace pibench::PIBENCH_LANES
