// The piece sum two terms at a time, on any x86-64 processor: SSE2 is part of the baseline.
#include "lanes/sse2.h"

#include "sum/base/internal/piece_paths.h"
#include "sum/base/internal/piece_sum_lanes.h"

namespace pibench {

piece_result piece_sum_sse2(std::int64_t begin, std::int64_t end, double width, double base) {
  return PIBENCH_LANES::piece_sum<PIBENCH_LANES::ties_by_distance>(begin, end, width, base);
}

}  // namespace pibench
