#include "sum/method_plan.h"

#include "sum/runs/run_team.h"
#include "sum/runs/run_walk.h"
#include "sum/terms/ordered_pass.h"
#include "sum/terms/team_sum.h"

namespace pibench {

int terms_plan::sum(std::span<const plan_item> share, std::span<piece_result> results, std::int64_t,
                    double width, const progress_hook& progress) const {
  // The fallback plan swaps in an empty hook, so a sum asked for by runs stays silent here too.
  return sum_pieces(share, results, width, shows_progress ? progress : progress_hook{});
}

int terms_plan::sum_leading(std::span<const plan_item> share, std::span<piece_result> results,
                            double width, const progress_hook& progress,
                            ordered_sum& passed) const {
  pieces_and_pass team(share, results, width);
  const int threads = team.sum(shows_progress ? progress : progress_hook{});
  passed = team.finish();
  return threads;
}

ordered_sum terms_plan::join(std::span<const piece_result> results, std::int64_t,
                             double width) const {
  return ordered_pass(items, results, width);
}

std::vector<piece_join> terms_plan::combine(std::size_t first,
                                            std::span<const piece_result> results,
                                            std::span<const std::int64_t> crossings,
                                            std::int64_t n) const {
  // The offset ties a share to the full list: with first = 100, results[3] belongs to items[103].
  return combine_pieces(items, first, results, crossings, n);
}

ordered_sum terms_plan::join(std::span<const piece_join> joins, std::int64_t, double width,
                             const ordered_sum& from) const {
  return ordered_pass(items, joins, width, from);
}

int runs_plan::sum(std::span<const run_item> share, std::span<run_sum> results, std::int64_t n,
                   double width, const progress_hook&) const {
  return sum_run_items(share, results, n, width);
}

ordered_sum runs_plan::join(std::span<const run_sum> results, std::int64_t n, double width) const {
  // The walk needs n besides the items, whereas the terms pass does without it.
  return walk_runs(n, width, items, results);
}

std::vector<run_join> runs_plan::combine(std::size_t first, std::span<const run_sum> results,
                                         std::span<const std::int64_t> crossings,
                                         std::int64_t n) const {
  return combine_runs(items, first, results, crossings, n);
}

ordered_sum runs_plan::join(std::span<const run_join> joins, std::int64_t n, double width,
                            std::vector<std::int64_t>* crossings) const {
  return walk_runs(n, width, items, joins, crossings);
}

}  // namespace pibench
