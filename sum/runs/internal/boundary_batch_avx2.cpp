// The boundaries of four levels at a time, for processors with AVX2, predicted by series.
#include "lanes/avx2.h"

#include "sum/runs/internal/boundary_batch_lanes.h"
#include "sum/runs/internal/boundary_paths.h"

namespace pibench {

std::int64_t boundary_batch_avx2(std::int64_t first, int count, double spacing, double lo,
                                 double hi, double width, double* boundary, std::uint8_t* flags) {
  return PIBENCH_LANES::boundary_batch<PIBENCH_LANES::predicted_by_series>(
      first, count, spacing, lo, hi, width, boundary, flags);
}

}  // namespace pibench
