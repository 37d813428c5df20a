// The boundaries of two levels at a time, on any x86-64 processor: SSE2 is part of the baseline.
// Each prediction comes from the inverse itself.
#include "lanes/sse2.h"

#include "sum/runs/internal/boundary_batch_lanes.h"
#include "sum/runs/internal/boundary_paths.h"

namespace pibench {

std::int64_t boundary_batch_sse2(std::int64_t first, int count, double spacing, double lo,
                                 double hi, double width, double* boundary, std::uint8_t* flags) {
  return PIBENCH_LANES::boundary_batch<PIBENCH_LANES::predicted_by_inverse>(
      first, count, spacing, lo, hi, width, boundary, flags);
}

}  // namespace pibench
