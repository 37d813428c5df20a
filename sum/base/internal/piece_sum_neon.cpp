// The piece sum two terms at a time, on any 64-bit ARM processor.
#include "lanes/neon.h"

#include "sum/base/internal/piece_paths.h"
#include "sum/base/internal/piece_sum_lanes.h"

namespace pibench {

piece_result piece_sum_neon(std::int64_t begin, std::int64_t end, double width, double base) {
  return PIBENCH_LANES::piece_sum<PIBENCH_LANES::ties_by_distance>(begin, end, width, base);
}

}  // namespace pibench
