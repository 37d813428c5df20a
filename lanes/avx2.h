// Four double lanes on AVX2, for a file compiled with -mavx2 and nothing more: no FMA. The
// operations and what each means are those of lanes/scalar.h, on every lane at once; each
// arithmetic one is one IEEE operation per lane, rounded on its own. There is no multiply-add, so
// none can be written.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "lanes/namespace.h"

#if !defined(__AVX2__)
#error "lanes/avx2.h is for a file compiled with -mavx2"
#endif

namespace pibench::PIBENCH_LANES {

inline constexpr int lane_count = 4;

using real = __m256d;
using mask = __m256d;      // all ones in a lane that holds, zeros elsewhere
using indices = __m128i;   // four 32-bit interval indices
using integers = __m256i;  // 64-bit integers, added modulo 2^64

inline real broadcast(double v) { return _mm256_set1_pd(v); }
inline real lane_offsets() { return _mm256_setr_pd(0.0, 1.0, 2.0, 3.0); }
inline real add(real a, real b) { return _mm256_add_pd(a, b); }
inline real sub(real a, real b) { return _mm256_sub_pd(a, b); }
inline real mul(real a, real b) { return _mm256_mul_pd(a, b); }
inline real div(real a, real b) { return _mm256_div_pd(a, b); }
inline real square_root(real v) { return _mm256_sqrt_pd(v); }
inline real magnitude(real v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
inline real larger(real a, real b) { return _mm256_max_pd(a, b); }
inline real ceiling(real v) {
  return _mm256_round_pd(v, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
}
// max and min return their second operand when the first is not a number: such a lane lands on lo.
inline real clamp(real v, real lo, real hi) { return _mm256_min_pd(_mm256_max_pd(v, lo), hi); }

inline mask less(real a, real b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
inline mask less_equal(real a, real b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
inline mask greater(real a, real b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
inline mask greater_equal(real a, real b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
inline mask equal(real a, real b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
inline mask both(mask a, mask b) { return _mm256_and_pd(a, b); }
inline mask either(mask a, mask b) { return _mm256_or_pd(a, b); }
inline mask all_lanes() { return _mm256_castsi256_pd(_mm256_set1_epi64x(-1)); }
inline mask other_lanes(mask m) { return _mm256_xor_pd(m, all_lanes()); }
inline mask no_lanes() { return _mm256_setzero_pd(); }
inline mask first_lanes(int n) {
  return _mm256_castsi256_pd(
      _mm256_cmpgt_epi64(_mm256_set1_epi64x(n), _mm256_setr_epi64x(0, 1, 2, 3)));
}
inline unsigned bits(mask m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
inline bool any(mask m) { return bits(m) != 0; }
inline bool all(mask m) { return bits(m) == 0xF; }
inline real add_where(real sum, mask m, real v) { return _mm256_add_pd(sum, _mm256_and_pd(m, v)); }

template <int lane>
double lane_value(real v) {
  static_assert(lane >= 0 && lane < lane_count);
  const __m128d half = lane < 2 ? _mm256_castpd256_pd128(v) : _mm256_extractf128_pd(v, 1);
  if constexpr (lane % 2 == 0) return _mm_cvtsd_f64(half);
  return _mm_cvtsd_f64(_mm_unpackhi_pd(half, half));
}
inline void store(double* to, real v) { _mm256_storeu_pd(to, v); }
inline real load(const double* from) { return _mm256_loadu_pd(from); }
inline void store_where(double* to, mask m, real v) {
  _mm256_maskstore_pd(to, _mm256_castpd_si256(m), v);
}

// Lanes past the end may wrap around the 32-bit range; their terms are never added.
inline indices first_indices(std::int32_t first) {
  return _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3));
}
inline indices next_indices(indices i) { return _mm_add_epi32(i, _mm_set1_epi32(lane_count)); }
inline real to_real(indices i) { return _mm256_cvtepi32_pd(i); }

inline integers bits_of(real v) { return _mm256_castpd_si256(v); }
inline integers no_integers() { return _mm256_setzero_si256(); }
inline integers broadcast_integer(std::uint64_t v) {
  return _mm256_set1_epi64x(static_cast<long long>(v));
}
inline integers add_integers(integers a, integers b) { return _mm256_add_epi64(a, b); }
inline integers sub_integers(integers a, integers b) { return _mm256_sub_epi64(a, b); }
inline integers and_integers(integers a, integers b) { return _mm256_and_si256(a, b); }
inline mask equal_integers(integers a, integers b) {
  return _mm256_castsi256_pd(_mm256_cmpeq_epi64(a, b));
}
inline integers add_integers_where(integers sum, mask m, integers v) {
  return _mm256_add_epi64(sum, _mm256_and_si256(v, _mm256_castpd_si256(m)));
}
inline void store(std::uint64_t* to, integers v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
}

}  // namespace pibench::PIBENCH_LANES
