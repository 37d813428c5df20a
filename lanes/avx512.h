// Eight double lanes on AVX-512 Foundation, for a file compiled with -mavx512f and nothing more:
// no FMA (and no later AVX-512 extension). The operations and what each means are those of
// lanes/scalar.h, on every lane at once; each arithmetic one is one IEEE operation per lane,
// rounded on its own. There is no multiply-add, so none can be written. The lanes' verdicts live in
// mask registers.
//
// Every load and store is unaligned: GCC on Win64 does not align the stack to 64 bytes, so none
// here may assume it.
#pragma once

// GCC 12's AVX-512 intrinsics start some results from a value left undefined on purpose
// (`__Y = __Y`, for an operand the instruction ignores) and then warn, wherever one is inlined,
// that it may be used uninitialized; GCC 13 no longer does. The warning is silenced for the
// header's own lines only, so the kernels' code keeps it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>

#include "lanes/namespace.h"

#if !defined(__AVX512F__)
#error "lanes/avx512.h is for a file compiled with -mavx512f"
#endif

namespace pibench::PIBENCH_LANES {

inline constexpr int lane_count = 8;

using real = __m512d;
using mask = __mmask8;     // bit k for lane k
using indices = __m256i;   // eight 32-bit interval indices
using integers = __m512i;  // 64-bit integers, added modulo 2^64

inline real broadcast(double v) { return _mm512_set1_pd(v); }
inline real lane_offsets() { return _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0); }
inline real add(real a, real b) { return _mm512_add_pd(a, b); }
inline real sub(real a, real b) { return _mm512_sub_pd(a, b); }
inline real mul(real a, real b) { return _mm512_mul_pd(a, b); }
inline real div(real a, real b) { return _mm512_div_pd(a, b); }
inline real square_root(real v) { return _mm512_sqrt_pd(v); }
inline real magnitude(real v) { return _mm512_abs_pd(v); }
inline real larger(real a, real b) { return _mm512_max_pd(a, b); }
inline real ceiling(real v) {
  return _mm512_roundscale_pd(v, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
}
// max and min return their second operand when the first is not a number: such a lane lands on lo.
inline real clamp(real v, real lo, real hi) { return _mm512_min_pd(_mm512_max_pd(v, lo), hi); }

inline mask less(real a, real b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
inline mask less_equal(real a, real b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
inline mask greater(real a, real b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
inline mask greater_equal(real a, real b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
inline mask equal(real a, real b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
inline mask both(mask a, mask b) { return static_cast<mask>(a & b); }
inline mask either(mask a, mask b) { return static_cast<mask>(a | b); }
inline mask other_lanes(mask m) { return static_cast<mask>(~m); }
inline mask no_lanes() { return 0; }
inline mask all_lanes() { return 0xFF; }
inline mask first_lanes(int n) { return static_cast<mask>((1u << n) - 1); }
inline unsigned bits(mask m) { return m; }
inline bool any(mask m) { return m != 0; }
inline bool all(mask m) { return m == 0xFF; }
inline real add_where(real sum, mask m, real v) { return _mm512_mask_add_pd(sum, m, sum, v); }

template <int lane>
double lane_value(real v) {
  static_assert(lane >= 0 && lane < lane_count);
  const __m256d quarter = _mm512_extractf64x4_pd(v, lane / 4);
  const __m128d half =
      lane % 4 < 2 ? _mm256_castpd256_pd128(quarter) : _mm256_extractf128_pd(quarter, 1);
  if constexpr (lane % 2 == 0) return _mm_cvtsd_f64(half);
  return _mm_cvtsd_f64(_mm_unpackhi_pd(half, half));
}
inline void store(double* to, real v) { _mm512_storeu_pd(to, v); }
inline real load(const double* from) { return _mm512_loadu_pd(from); }
inline void store_where(double* to, mask m, real v) { _mm512_mask_storeu_pd(to, m, v); }

// Lanes past the end may wrap around the 32-bit range; their terms are never added.
inline indices first_indices(std::int32_t first) {
  return _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
inline indices next_indices(indices i) {
  return _mm256_add_epi32(i, _mm256_set1_epi32(lane_count));
}
inline real to_real(indices i) { return _mm512_cvtepi32_pd(i); }

inline integers bits_of(real v) { return _mm512_castpd_si512(v); }
inline integers no_integers() { return _mm512_setzero_si512(); }
inline integers broadcast_integer(std::uint64_t v) {
  return _mm512_set1_epi64(static_cast<long long>(v));
}
inline integers add_integers(integers a, integers b) { return _mm512_add_epi64(a, b); }
inline integers sub_integers(integers a, integers b) { return _mm512_sub_epi64(a, b); }
inline integers and_integers(integers a, integers b) { return _mm512_and_si512(a, b); }
inline mask equal_integers(integers a, integers b) { return _mm512_cmpeq_epi64_mask(a, b); }
inline integers add_integers_where(integers sum, mask m, integers v) {
  return _mm512_mask_add_epi64(sum, m, sum, v);
}
inline void store(std::uint64_t* to, integers v) { _mm512_storeu_si512(to, v); }

}  // namespace pibench::PIBENCH_LANES
