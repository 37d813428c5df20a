// The boundary of a midpoint when a prediction fails its proof: a search on the monotone terms,
// outward from the prediction in doubling steps until the boundary is bracketed, then by halves.
// It costs about twice the logarithm of the prediction's error in evaluations, never a bit.
#pragma once

#include <cstdint>

#include "sum/runs/internal/run_levels.h"

namespace pibench {

// The first index j in [in.lo, in.hi) whose term is at or below m, or in.hi; `guess` is any index
// of the bracket. Adds the evaluations to `evaluated`.
std::int64_t search_boundary(double m, std::int64_t guess, boundary_bracket in, double width,
                             std::int64_t& evaluated);

// The predicted boundary if it proves, else the searched one.
std::int64_t find_boundary(double m, boundary_bracket in, double width, std::int64_t& evaluated);

}  // namespace pibench
