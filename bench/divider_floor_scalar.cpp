// The divider floor one term at a time, on any processor.
#include "lanes/scalar.h"

#include "bench/divider_floor_lanes.h"
#include "bench/divider_floor_paths.h"

namespace pibench::bench {

double divider_floor_scalar(std::int32_t begin, std::int32_t end, double width) {
  return PIBENCH_LANES::divider_floor(begin, end, width);
}

}  // namespace pibench::bench
