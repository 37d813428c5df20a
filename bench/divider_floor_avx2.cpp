// The divider floor four terms at a time, for processors with AVX2.
#include "lanes/avx2.h"

#include "bench/divider_floor_lanes.h"
#include "bench/divider_floor_paths.h"

namespace pibench::bench {

double divider_floor_avx2(std::int32_t begin, std::int32_t end, double width) {
  return PIBENCH_LANES::divider_floor(begin, end, width);
}

}  // namespace pibench::bench
