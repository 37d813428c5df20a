// The whole ordered sum on one machine, by either method: its sum is bit for bit the strict
// left-to-right sum of the n terms (sum/base/strict_sum.h), whichever method computes it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sum/base/ordered_sum.h"
#include "sum/base/phase_times.h"
#include "sum/base/progress_hook.h"
#include "sum/base/strict_sum.h"
#include "sum/base/sum_method.h"

namespace pibench {

struct sum_outcome {
  ordered_sum result;
  int threads = 1;
  phase_counts phases;  // in the counts of the clock the sum was given
};

// The instruction-set paths the exact sum runs on, each chosen once per process on first use:
// the programs ask before their start tick, so that the choice is not measured, and name them.
struct exact_paths {
  const char* piece;     // the piece sum's, by either method
  const char* boundary;  // the boundary batch's, by runs
};
exact_paths exact_sum_paths();

// terms: a plan of pieces, the pieces on a team of OpenMP's variables' size (sum/base/team_size.h),
// the ordered pass walked on the calling thread between its claims and finished once the team is
// (sum/terms); `progress` hears of the team's pieces. runs: the runs plan on a team of
// as many threads as its work needs, then the walk (sum/runs); it is over too soon for a progress
// line and never calls `progress`. Where no stretch is worth summing by runs, the runs method does
// what the terms method does. `clock` is read five times, at the ends of the phases
// (sum/base/phase_times.h).
sum_outcome exact_sum(sum_method method, std::int64_t n, double width,
                      const progress_hook& progress = {}, phase_clock clock = no_clock);

// The same, with the plan cut around `crossings` where they are given (any values: a wrong one
// costs time, never a bit), and around sum/plan_crossings.h's otherwise: what a test moves on
// purpose to see what a wrong estimate costs.
sum_outcome exact_sum_around(sum_method method, std::int64_t n, double width,
                             const std::optional<std::vector<std::int64_t>>& crossings,
                             const progress_hook& progress = {}, phase_clock clock = no_clock);

}  // namespace pibench
