// The block sum eight terms at a time, for processors with AVX-512, adding them from a buffer.
#include "lanes/avx512.h"

#include "kernel/block_paths.h"
#include "kernel/block_sum_lanes.h"

namespace pibench {

double block_sum_avx512(double sum, std::int32_t begin, std::int32_t end, double width) {
  return PIBENCH_LANES::block_sum<PIBENCH_LANES::terms_from_buffer>(sum, begin, end, width);
}

}  // namespace pibench
