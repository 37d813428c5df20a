/*
 * Runs a loop that only records which units each thread receives; a thread writes just its own
 * slot of ranges, so no lock is needed.
 */
#include "bench/static_split.h"

#include <omp.h>

namespace pibench::bench {

std::vector<unit_range> static_split(std::int32_t units) {
  std::vector<unit_range> ranges(static_cast<std::size_t>(omp_get_max_threads()));
  int team = 0;
  bool contiguous = true;
#pragma omp parallel default(none) shared(ranges, units, team) reduction(&& : contiguous)
  {
    std::int32_t first = -1, last = -1, count = 0;
#pragma omp for schedule(static) nowait
    for (std::int32_t unit = 0; unit < units; ++unit) {
      if (first < 0) first = unit;
      last = unit;
      ++count;
    }
    const auto thread = static_cast<std::size_t>(omp_get_thread_num());
    if (count > 0) {
      // Units 0, 1 and 4 would span 5 but count 3, so they are not one block.
      contiguous = last - first + 1 == count;
      ranges[thread] = {first, last + 1};
    }
    if (thread == 0) team = omp_get_num_threads();
  }
  // The team may be smaller than omp_get_max_threads() allowed for.
  ranges.resize(contiguous ? static_cast<std::size_t>(team) : 0);
  return ranges;
}

}  // namespace pibench::bench
