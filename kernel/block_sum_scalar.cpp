// The block sum one term at a time: the path of every processor without a vector path of its own,
// and the fallback of one whose vector unit the operating system does not report.
#include "lanes/scalar.h"

#include "kernel/block_paths.h"
#include "kernel/block_sum_lanes.h"

namespace pibench {

double block_sum_scalar(double sum, std::int32_t begin, std::int32_t end, double width) {
  return PIBENCH_LANES::block_sum<PIBENCH_LANES::terms_from_register>(sum, begin, end, width);
}

}  // namespace pibench
