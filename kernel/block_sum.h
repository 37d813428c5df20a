// The one summation loop the programs share: the serial program runs it over the whole range, each
// thread of the parallel program over its own contiguous block.
#pragma once

#include <cstdint>

namespace pibench {

// Returns sum + midpoint_term(begin) + ... + midpoint_term(end - 1), added strictly left to right
// into the one accumulator, so that a block continued from where the last one stopped gives the
// same bits as one long loop.
double block_sum(double sum, std::int32_t begin, std::int32_t end, double width);

// The name of the path block_sum() runs on: the fastest that this processor and operating system
// support, chosen once per process on the first call of either. The programs ask before their
// start tick, so that the processor's identity is not read inside the measured time.
const char* block_sum_path();

}  // namespace pibench
