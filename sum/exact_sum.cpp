#include "sum/exact_sum.h"

#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "sum/base/piece_sum.h"
#include "sum/method_plan.h"
#include "sum/plan_crossings.h"
#include "sum/runs/run_sum.h"
#include "sum/terms/team_sum.h"

namespace pibench {

namespace {

// Room for a result per item, left as the allocator gives it: zero-filling it (a quarter of a
// megabyte at 10^9) would fault in every page on the caller alone before the team starts, where
// each piece's first writer, on any thread of the team, can take its own pages' faults. A
// one-by-one item's result is never read (sum/terms/team_sum.h).
struct unfilled_results {
  explicit unfilled_results(std::size_t items)
      : count(items), data(std::allocator<piece_result>().allocate(items)) {}
  ~unfilled_results() { std::allocator<piece_result>().deallocate(data, count); }
  unfilled_results(const unfilled_results&) = delete;
  unfilled_results& operator=(const unfilled_results&) = delete;
  std::span<piece_result> span() const { return {data, count}; }

  std::size_t count;
  piece_result* data;
};

}  // namespace

exact_paths exact_sum_paths() { return {piece_sum_path(), boundary_batch_path()}; }

sum_outcome exact_sum(sum_method method, std::int64_t n, double width,
                      const progress_hook& progress, phase_clock clock) {
  return exact_sum_around(method, n, width, {}, progress, clock);
}

sum_outcome exact_sum_around(sum_method method, std::int64_t n, double width,
                             const std::optional<std::vector<std::int64_t>>& crossings,
                             const progress_hook& progress, phase_clock clock) {
  phase_readings at;
  at.start = clock();
  const std::vector<std::int64_t> cut_at =
      crossings ? *crossings : plan_crossings(method, n, width);
  sum_outcome run = with_method_plan(method, n, width, cut_at, [&](const auto& plan) {
    sum_outcome outcome;
    if constexpr (std::is_same_v<std::decay_t<decltype(plan)>, terms_plan>) {
      const unfilled_results results(plan.items.size());
      pieces_and_pass team(plan.items, results.span(), width);
      at.planned = clock();
      outcome.threads = team.sum(plan.shows_progress ? progress : progress_hook{});
      at.summed = clock();
      outcome.result = team.finish();
      at.joined = clock();
    } else {
      std::vector<typename std::decay_t<decltype(plan)>::result> results(plan.items.size());
      at.planned = clock();
      outcome.threads = plan.sum(plan.items, results, n, width, progress);
      at.summed = clock();
      outcome.result = plan.join(results, n, width);
      at.joined = clock();
    }
    return outcome;
  });
  at.end = clock();
  run.phases = phases_between(at);
  return run;
}

}  // namespace pibench
