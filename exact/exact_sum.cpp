#include "exact/exact_sum.h"

#include <algorithm>
#include <vector>

#include "exact/plan.h"
#include "exact/run_plan.h"
#include "exact/run_team.h"
#include "exact/run_walk.h"

namespace pibench {

exact_run exact_sum(std::int64_t n, double width, const progress_hook& progress) {
  const std::vector<span> plan = make_plan(n, estimate_crossings(n, width));
  std::vector<piece_result> results(plan.size());
  exact_run run;
  run.threads = sum_pieces(plan, results, width, progress);
  run.result = ordered_pass(plan, results, width);
  return run;
}

exact_run exact_sum_by_runs(std::int64_t n, double width) {
  const std::vector<std::int64_t> crossings = estimate_crossings(n, width);
  const std::vector<run_item> items = make_run_plan(n, width, crossings);
  // Where every stretch is best summed term by term, the terms method's own plan does it, with its
  // windows around the crossings.
  if (std::none_of(items.begin(), items.end(), [](const run_item& item) { return item.by_runs; })) {
    return exact_sum(n, width);
  }
  std::vector<run_segment> results(items.size());
  exact_run run;
  run.threads = sum_run_items(items, results, n, width);
  run.result = walk_runs(n, width, items, results);
  return run;
}

}  // namespace pibench
