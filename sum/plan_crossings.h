// The crossings a plan is cut around (sum/base/crossings.h). The closed-form estimate drifts from
// the strict sum as n^2: at 10^13 intervals by some 2 million terms, where the terms plan trusts
// it to 4096. So wherever its proven bound does not keep it within that guard, the crossings are
// taken exact from the runs method's walk, which passes every power of two one term at a time and
// takes milliseconds at such counts. The runs method itself follows the exact sum whatever the
// estimate, and takes the estimate as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "sum/base/sum_method.h"

namespace pibench {

// The crossings for a sum by `method`: the estimate, or the exact ones where the terms method
// could not trust it.
std::vector<std::int64_t> plan_crossings(sum_method method, std::int64_t n, double width);

// The exact crossings, from a sum by runs: its plan cut around the estimate, its items on a team
// of as many threads as they need, its walk. By terms where no stretch has runs, so meant for
// counts where the runs method is worth it.
std::vector<std::int64_t> walked_crossings(std::int64_t n, double width);

}  // namespace pibench
