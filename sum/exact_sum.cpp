#include "sum/exact_sum.h"

#include <vector>

#include "sum/base/crossings.h"
#include "sum/runs/run_plan.h"
#include "sum/runs/run_team.h"
#include "sum/runs/run_walk.h"
#include "sum/terms/ordered_pass.h"
#include "sum/terms/plan.h"
#include "sum/terms/team_sum.h"

namespace pibench {

namespace {

exact_run sum_by_terms(std::int64_t n, double width, const std::vector<std::int64_t>& crossings,
                       const progress_hook& progress) {
  const std::vector<span> plan = make_plan(n, crossings);
  std::vector<piece_result> results(plan.size());
  exact_run run;
  run.threads = sum_pieces(plan, results, width, progress);
  run.result = ordered_pass(plan, results, width);
  return run;
}

exact_run sum_by_runs(std::int64_t n, double width, const std::vector<std::int64_t>& crossings) {
  const std::vector<run_item> items = make_run_plan(n, width, crossings);
  if (!has_runs(items)) return sum_by_terms(n, width, crossings, {});
  std::vector<run_segment> results(items.size());
  exact_run run;
  run.threads = sum_run_items(items, results, n, width);
  run.result = walk_runs(n, width, items, results);
  return run;
}

}  // namespace

exact_run exact_sum(sum_method method, std::int64_t n, double width,
                    const progress_hook& progress) {
  const std::vector<std::int64_t> crossings = estimate_crossings(n, width);
  return method == sum_method::runs ? sum_by_runs(n, width, crossings)
                                    : sum_by_terms(n, width, crossings, progress);
}

}  // namespace pibench
