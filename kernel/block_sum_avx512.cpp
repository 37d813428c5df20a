// The block sum eight terms at a time, for processors with AVX-512. Compiled with -mavx512f and
// nothing else: no FMA, so no multiply and add of the term can be fused.
//
// The vector computes the terms; the one accumulator still adds them one after another in index
// order. Each term is taken from memory by its addition rather than moved out of the register by
// shuffles (which a compiler makes of a store and loads of the same lanes at once, so the terms go
// through a buffer): the floating-point units then have only the chain's one addition a term, plus
// the vector's six operations for eight, and a processor losing floating-point throughput for a
// while leaves the chain's speed alone. The lanes are stored with unaligned stores: GCC on Win64
// does not align the stack to 64 bytes, so no store or spill here may assume it.
//
// Like the other paths, this file calls no inline function shared with other files: the linker
// keeps one copy of such a function for the whole program, and it could be this file's copy,
// which needs AVX-512, for a caller that runs anywhere.
#include "kernel/avx512_intrinsics.h"

#include "kernel/block_paths.h"

namespace pibench {
namespace {

constexpr int lanes = 8;
// The terms computed ahead of the chain, then added from memory: enough that the next buffer's
// divisions overlap this one's additions, few enough to stay in the processor's reorder window.
constexpr int buffered = 8 * lanes;

// The term of each lane's index: the exact conversion and the five rounded operations of the scalar
// definition.
__m512d terms(__m256i index, __m512d width) {
  const __m512d x =
      _mm512_mul_pd(_mm512_add_pd(_mm512_cvtepi32_pd(index), _mm512_set1_pd(0.5)), width);
  return _mm512_div_pd(_mm512_set1_pd(4.0),
                       _mm512_add_pd(_mm512_mul_pd(x, x), _mm512_set1_pd(1.0)));
}

}  // namespace

double block_sum_avx512(double sum, std::int32_t begin, std::int32_t end, double width) {
  const __m512d width8 = _mm512_set1_pd(width);
  const __m256i step = _mm256_set1_epi32(lanes);
  // Lanes past the end may wrap around the 32-bit range; their terms are never added.
  __m256i index =
      _mm256_add_epi32(_mm256_set1_epi32(begin), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  std::int64_t remaining = std::int64_t{end} - begin;
  double t[buffered];
  while (remaining > 0) {
    for (int k = 0; k < buffered; k += lanes) {
      _mm512_storeu_pd(t + k, terms(index, width8));
      index = _mm256_add_epi32(index, step);
    }
    // The terms are to be read back from memory: without this a compiler keeps the buffer in
    // registers and takes each lane out of them with shuffles.
    __asm__ volatile("" : : "m"(t) : "memory");
    const int here = remaining < buffered ? static_cast<int>(remaining) : buffered;
    for (int k = 0; k < here; ++k) sum += t[k];
    remaining -= here;
  }
  return sum;
}

}  // namespace pibench
