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

#include "isa/paths.h"

namespace pibench {

using block_sum_entry = double (*)(double sum, std::int32_t begin, std::int32_t end, double width);

// block_sum_<path>: the same contract as block_sum(), each on its own instruction set.
PIBENCH_PATH_TABLE(block_paths, block_sum_entry, block_sum)

}  // namespace pibench
