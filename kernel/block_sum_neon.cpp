// The block sum two terms at a time, on any 64-bit ARM processor.
#include "lanes/neon.h"

#include "kernel/block_paths.h"
#include "kernel/block_sum_lanes.h"

namespace pibench {

double block_sum_neon(double sum, std::int32_t begin, std::int32_t end, double width) {
  return PIBENCH_LANES::block_sum<PIBENCH_LANES::terms_from_register>(sum, begin, end, width);
}

}  // namespace pibench
