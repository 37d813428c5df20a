// The boundaries of a batch of levels one level at a time in plain C++: the path of every processor
// without a vector path of its own. It is the scalar prediction and proof themselves, compiled
// with the build's flags alone, so it may share their inline functions.
#include "sum/runs/internal/boundary_paths.h"
#include "sum/runs/internal/boundary_predict.h"
#include "sum/runs/internal/run_levels.h"

namespace pibench {

std::int64_t boundary_batch_scalar(std::int64_t first, int count, double spacing, double lo,
                                   double hi, double width, double* boundary, std::uint8_t* flags) {
  const boundary_bracket in{static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi)};
  const bool summable = hi - lo < 0x1p52;
  std::int64_t total = 0;
  bool unusual = false;
  for (int q = 0; q < count; ++q) {
    const double m = level_midpoint(first - q, spacing);
    const std::int64_t p = predicted_boundary(m, in, width);
    const bool low_ok = p <= in.lo || exact_term(p - 1, width) > m;
    const bool high_ok = p >= in.hi || exact_term(p, width) <= m;
    const bool proved = low_ok && high_ok;
    const bool tie = p < in.hi && exact_term(p, width) == m;
    unusual = unusual || !proved || tie;
    total += p - in.lo;
    boundary[q] = static_cast<double>(p);
    flags[q] = static_cast<std::uint8_t>((proved ? boundary_proved : 0) | (tie ? boundary_tie : 0));
  }
  return unusual || !summable ? -1 : total;
}

}  // namespace pibench
