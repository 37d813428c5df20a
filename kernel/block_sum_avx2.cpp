// The block sum four terms at a time, for processors with AVX2.
#include "lanes/avx2.h"

#include "kernel/block_paths.h"
#include "kernel/block_sum_lanes.h"

namespace pibench {

double block_sum_avx2(double sum, std::int32_t begin, std::int32_t end, double width) {
  return PIBENCH_LANES::block_sum<PIBENCH_LANES::terms_from_register>(sum, begin, end, width);
}

}  // namespace pibench
