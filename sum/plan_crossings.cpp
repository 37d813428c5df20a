#include "sum/plan_crossings.h"

#include "sum/base/crossings.h"
#include "sum/runs/run_plan.h"
#include "sum/runs/run_team.h"
#include "sum/runs/run_walk.h"

namespace pibench {

std::vector<std::int64_t> plan_crossings(sum_method method, std::int64_t n, double width) {
  if (method == sum_method::runs || estimate_within_guard(n)) return estimate_crossings(n, width);
  return walked_crossings(n, width);
}

std::vector<std::int64_t> walked_crossings(std::int64_t n, double width) {
  const std::vector<run_item> items = make_run_plan(n, width, estimate_crossings(n, width));
  std::vector<run_sum> results(items.size());
  sum_run_items(items, results, n, width);
  std::vector<std::int64_t> crossings;
  walk_runs(n, width, items, results, &crossings);
  return crossings;
}

}  // namespace pibench
