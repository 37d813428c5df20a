// The one summation loop the programs share: the serial program runs it over the whole range, each
// thread of the parallel program over its own contiguous block.
#pragma once

#include <cstdint>

namespace pibench {

// Returns sum + midpoint_term(begin) + ... + midpoint_term(end - 1), added strictly left to right
// into the one accumulator, so that a block continued from where the last one stopped gives the
// same bits as one long loop.
double block_sum(double sum, std::int32_t begin, std::int32_t end, double width);

}  // namespace pibench
