// The ways the block sum can be computed, one per instruction set, in the order they are preferred.
// Each path is compiled in its own file with only its own target flags, so nothing outside it needs
// more than the family's baseline (x86-64, ARMv8-A); block_sum() calls the first one the processor
// supports.
//
// Every path gives the bits of the scalar definition: each lane does the five rounded operations
// in order, and the lanes are added to the one accumulator one after another in index order. The
// vectors only take the divisions off the chain of additions, which is the floor of the sum.
#pragma once

#include <cstdint>

#include "kernel/isa_features.h"
#include "kernel/isa_paths.h"

namespace pibench {

using block_sum_entry = double (*)(double sum, std::int32_t begin, std::int32_t end, double width);

#if defined(__x86_64__)
// Same contract as block_sum(), each on its own instruction set.
double block_sum_sse2(double sum, std::int32_t begin, std::int32_t end, double width);
double block_sum_avx2(double sum, std::int32_t begin, std::int32_t end, double width);
double block_sum_avx512(double sum, std::int32_t begin, std::int32_t end, double width);

inline constexpr isa_path<block_sum_entry> block_paths[] = {
    {"avx512", isa_avx2 | isa_avx512, block_sum_avx512},
    {"avx2", isa_avx2, block_sum_avx2},
    {"sse2", 0, block_sum_sse2},
};
#else
// Same contract as block_sum(): NEON on 64-bit ARM, and the plain scalar loop wherever no vector
// path is known (and on ARM, should the system not report Advanced SIMD).
double block_sum_scalar(double sum, std::int32_t begin, std::int32_t end, double width);
#if defined(__aarch64__)
double block_sum_neon(double sum, std::int32_t begin, std::int32_t end, double width);
#endif

inline constexpr isa_path<block_sum_entry> block_paths[] = {
#if defined(__aarch64__)
    {"neon", isa_asimd, block_sum_neon},
#endif
    {"scalar", 0, block_sum_scalar},
};
#endif

}  // namespace pibench
