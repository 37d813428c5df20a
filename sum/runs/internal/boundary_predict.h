// Where the boundary of a midpoint m should lie, from the inverse of the term function:
// 4 / (1 + x^2) <= m where x >= sqrt((4 - m) / m), and x = (j + 1/2) width. 4 - m is exact for a
// midpoint in [2, 4], so the inverse loses only a few roundings; dividing by the width (rather
// than multiplying by the interval count, which differs by half an index at 2^52) keeps the
// index the term function itself sees. A prediction is only a guess: the proof decides.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sum/runs/internal/run_levels.h"

namespace pibench {

// The predicted boundary, clamped into the bracket: a wild prediction (a midpoint above 4, whose
// inverse is not a number) lands on an edge, where the proof settles it.
inline std::int64_t predicted_boundary(double m, boundary_bracket in, double width) {
  const double at = std::ceil(std::sqrt((4.0 - m) / m) / width - 0.5);
  if (!(at > static_cast<double>(in.lo))) return in.lo;
  if (!(at < static_cast<double>(in.hi))) return in.hi;
  return static_cast<std::int64_t>(at);
}

}  // namespace pibench
