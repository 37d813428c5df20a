// How the OpenMP runtime splits a loop among the default team under schedule(static) without a
// chunk, found by running such a loop: the blocks whose partial sums a parallel sum reduces.
#pragma once

#include <cstdint>
#include <vector>

namespace pibench::bench {

struct unit_range {
  std::int32_t begin = 0;
  std::int32_t end = 0;  // past the last; begin == end for a thread that got nothing
};

// The block of iterations of [0, units) that each thread of the default team executes, in thread
// order. OpenMP promises one contiguous block a thread; the recording checks it and returns no
// ranges at all where a thread's iterations were not one block.
std::vector<unit_range> static_split(std::int32_t units);

}  // namespace pibench::bench
