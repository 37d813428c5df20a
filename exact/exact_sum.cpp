#include "exact/exact_sum.h"

#include <vector>

#include "exact/plan.h"

namespace pibench {

exact_run exact_sum(std::int64_t n, double width, const progress_hook& progress) {
  const std::vector<span> plan = make_plan(n, estimate_crossings(n, width));
  std::vector<piece_result> results(plan.size());
  exact_run run;
  run.threads = sum_pieces(plan, results, width, progress);
  run.result = ordered_pass(plan, results, width);
  return run;
}

}  // namespace pibench
