// The whole ordered sum in pieces on one machine: the plan, the pieces on an OpenMP team, the
// ordered pass. Its sum is bit for bit the strict left-to-right sum of the n terms.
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

}  // namespace pibench
