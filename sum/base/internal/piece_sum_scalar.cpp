// The piece sum one term at a time: the path of every processor without a vector path of its own.
#include "lanes/scalar.h"

#include "sum/base/internal/piece_paths.h"
#include "sum/base/internal/piece_sum_lanes.h"

namespace pibench {

piece_result piece_sum_scalar(std::int64_t begin, std::int64_t end, double width, double base) {
  return PIBENCH_LANES::piece_sum<PIBENCH_LANES::ties_by_distance>(begin, end, width, base);
}

}  // namespace pibench
