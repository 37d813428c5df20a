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

#include "isa/paths.h"

namespace pibench::bench {

using divider_floor_entry = double (*)(std::int32_t begin, std::int32_t end, double width);

// divider_floor_<path>: the terms of [begin, end), summed in an order of each path's own.
PIBENCH_PATH_TABLE(divider_floor_paths, divider_floor_entry, divider_floor)

}  // namespace pibench::bench
