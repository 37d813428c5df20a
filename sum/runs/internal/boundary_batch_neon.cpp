// The boundaries of two levels at a time, on any 64-bit ARM processor. Each prediction comes from
// the inverse itself.
#include "lanes/neon.h"

#include "sum/runs/internal/boundary_batch_lanes.h"
#include "sum/runs/internal/boundary_paths.h"

namespace pibench {

std::int64_t boundary_batch_neon(std::int64_t first, int count, double spacing, double lo,
                                 double hi, double width, double* boundary, std::uint8_t* flags) {
  return PIBENCH_LANES::boundary_batch<PIBENCH_LANES::predicted_by_inverse>(
      first, count, spacing, lo, hi, width, boundary, flags);
}

}  // namespace pibench
