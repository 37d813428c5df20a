// The divider floor two terms at a time, on any x86-64 processor.
#include "lanes/sse2.h"

#include "bench/divider_floor_lanes.h"
#include "bench/divider_floor_paths.h"

namespace pibench::bench {

double divider_floor_sse2(std::int32_t begin, std::int32_t end, double width) {
  return PIBENCH_LANES::divider_floor(begin, end, width);
}

}  // namespace pibench::bench
