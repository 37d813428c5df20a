// The divider floor: every term of the integration computed, in its five rounded operations, but
// summed with no order at all, into several independent accumulators. Nothing waits for the
// addition before it, so the time is what the processor needs to compute the terms alone, mostly
// its divider's throughput: the limit of any way of computing them, strictly summed or not. The
// chain of additions (addition_chain) is the other limit, that of the strict order.
//
// Like the block-sum paths, each instruction set's version is compiled in its own file with only
// its own flags, and the widest the processor supports is used.
#pragma once

#include <cstdint>

#include "kernel/isa_features.h"
#include "kernel/isa_paths.h"

namespace pibench::bench {

using divider_floor_entry = double (*)(std::int32_t begin, std::int32_t end, double width);

// The terms of [begin, end), summed in an order of each version's own.
double divider_floor_sse2(std::int32_t begin, std::int32_t end, double width);
double divider_floor_avx2(std::int32_t begin, std::int32_t end, double width);
double divider_floor_avx512(std::int32_t begin, std::int32_t end, double width);

inline constexpr isa_path<divider_floor_entry> divider_floor_paths[] = {
    {"avx512", isa_avx2 | isa_avx512, divider_floor_avx512},
    {"avx2", isa_avx2, divider_floor_avx2},
    {"sse2", 0, divider_floor_sse2},
};

}  // namespace pibench::bench
