/*
 * Sums by either method in the same steps: estimated crossings shape a plan, a team fills the
 * results, and one ordered step reads plan and results together.
 */
#include "exact/exact_sum.h"

#include <vector>

#include "exact/plan.h"
#include "exact/run_plan.h"
#include "exact/run_team.h"
#include "exact/run_walk.h"

namespace pibench {

namespace {

exact_run sum_by_terms(std::int64_t n, double width, const std::vector<std::int64_t>& crossings,
                       const progress_hook& progress) {
  const std::vector<span> plan = make_plan(n, crossings);
  // One slot for each plan item, allocated before the team starts; the ordered pass may read them
  // only after sum_pieces returns.
  std::vector<piece_result> results(plan.size());
  exact_run run;
  run.threads = sum_pieces(plan, results, width, progress);
  run.result = ordered_pass(plan, results, width);
  return run;
}

}  // namespace

exact_run exact_sum(std::int64_t n, double width, const progress_hook& progress) {
  return sum_by_terms(n, width, estimate_crossings(n, width), progress);
}

exact_run exact_sum_by_runs(std::int64_t n, double width) {
  const std::vector<std::int64_t> crossings = estimate_crossings(n, width);
  const std::vector<run_item> items = make_run_plan(n, width, crossings);
  // Without runs in the plan the terms method takes over, reusing the crossings already estimated
  // and passing an empty progress hook.
  if (!has_runs(items)) return sum_by_terms(n, width, crossings, {});
  std::vector<run_segment> results(items.size());
  exact_run run;
  run.threads = sum_run_items(items, results, n, width);
  run.result = walk_runs(n, width, items, results);
  return run;
}

}  // namespace pibench
