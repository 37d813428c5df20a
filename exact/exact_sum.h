// The whole ordered sum on one machine: a plan, its items on an OpenMP team, the ordered pass. Its
// sum is bit for bit the strict left-to-right sum of the n terms.
#pragma once

#include <cstdint>

#include "exact/ordered_pass.h"
#include "exact/team_sum.h"

namespace pibench {

// The width of one of n intervals: the double nearest 1/n (exact division of exact operands).
inline double interval_width(std::int64_t n) { return 1.0 / static_cast<double>(n); }

struct exact_run {
  ordered_sum result;
  int threads = 1;
};

exact_run exact_sum(std::int64_t n, double width, const progress_hook& progress = {});

// The same bits from the runs of equal rounded terms (exact/run_levels.h): the runs plan on a team
// of as many threads as its work needs, then the walk of exact/run_walk.h.
exact_run exact_sum_by_runs(std::int64_t n, double width);

}  // namespace pibench
