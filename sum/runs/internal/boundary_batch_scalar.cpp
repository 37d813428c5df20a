// The boundaries of a batch of levels one level at a time: the path of every processor without a
// vector path of its own.
#include "lanes/scalar.h"

#include "sum/runs/internal/boundary_batch_lanes.h"
#include "sum/runs/internal/boundary_paths.h"

namespace pibench {

std::int64_t boundary_batch_scalar(std::int64_t first, int count, double spacing, double lo,
                                   double hi, double width, double* boundary, std::uint8_t* flags) {
  return PIBENCH_LANES::boundary_batch<PIBENCH_LANES::predicted_by_inverse>(
      first, count, spacing, lo, hi, width, boundary, flags);
}

}  // namespace pibench
