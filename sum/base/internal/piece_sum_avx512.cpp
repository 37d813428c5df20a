// The piece sum eight terms at a time, for processors with AVX-512.
#include "lanes/avx512.h"

#include "sum/base/internal/piece_paths.h"
#include "sum/base/internal/piece_sum_lanes.h"

namespace pibench {

piece_result piece_sum_avx512(std::int64_t begin, std::int64_t end, double width, double base) {
  return PIBENCH_LANES::piece_sum<PIBENCH_LANES::ties_by_bits>(begin, end, width, base);
}

}  // namespace pibench
