// The divider floor eight terms at a time, for processors with AVX-512. Compiled with -mavx512f and
// nothing else (no FMA), and calls no inline function shared with other files, like the block-sum
// paths. Its lanes leave through unaligned stores: GCC on Win64 does not align the stack to 64.
#include "lanes/avx512.h"

#include "bench/divider_floor.h"

namespace pibench::bench {
namespace {

constexpr int lanes = 8;

// The term of each lane's index: the exact conversion and the five rounded operations of the scalar
// definition.
__m512d terms(__m256i index, __m512d width) {
  const __m512d x =
      _mm512_mul_pd(_mm512_add_pd(_mm512_cvtepi32_pd(index), _mm512_set1_pd(0.5)), width);
  return _mm512_div_pd(_mm512_set1_pd(4.0),
                       _mm512_add_pd(_mm512_mul_pd(x, x), _mm512_set1_pd(1.0)));
}

__m256i advance(__m256i index) { return _mm256_add_epi32(index, _mm256_set1_epi32(lanes)); }

}  // namespace

double divider_floor_avx512(std::int32_t begin, std::int32_t end, double width) {
  const __m512d width8 = _mm512_set1_pd(width);
  // Four accumulators of eight lanes: thirty-two chains of additions, none of them long enough to
  // make the divisions wait.
  __m512d a = _mm512_setzero_pd(), b = a, c = a, d = a;
  __m256i index =
      _mm256_add_epi32(_mm256_set1_epi32(begin), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  std::int64_t remaining = std::int64_t{end} - begin;
  for (; remaining >= 4 * lanes; remaining -= 4 * lanes) {
    a = _mm512_add_pd(a, terms(index, width8));
    index = advance(index);
    b = _mm512_add_pd(b, terms(index, width8));
    index = advance(index);
    c = _mm512_add_pd(c, terms(index, width8));
    index = advance(index);
    d = _mm512_add_pd(d, terms(index, width8));
    index = advance(index);
  }
  for (; remaining >= lanes; remaining -= lanes) {
    a = _mm512_add_pd(a, terms(index, width8));
    index = advance(index);
  }
  double sums[lanes];
  _mm512_storeu_pd(sums, _mm512_add_pd(_mm512_add_pd(a, b), _mm512_add_pd(c, d)));
  double sum =
      ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
  // Lanes past the end may wrap around the 32-bit range; their terms are never added.
  double tail[lanes];
  _mm512_storeu_pd(tail, terms(index, width8));
  for (std::int64_t k = 0; k < remaining; ++k) sum += tail[k];
  return sum;
}

}  // namespace pibench::bench
