// Either method as one plan of independent items and the ordered step that joins their results,
// for a caller that deals the items out itself (pi_cluster's ranks) as well as for exact_sum().
// Which method a sum takes is decided here alone: the runs method where it is asked for and some
// stretch is worth summing by runs, the terms method otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sum/base/ordered_sum.h"
#include "sum/base/piece_result.h"
#include "sum/base/progress_hook.h"
#include "sum/base/sum_method.h"
#include "sum/runs/run_combine.h"
#include "sum/runs/run_plan.h"
#include "sum/runs/run_sum.h"
#include "sum/terms/combine.h"
#include "sum/terms/plan.h"

namespace pibench {

// The terms method: the plan's items, the pieces summed on a team of threads, the ordered pass.
struct terms_plan {
  using item = plan_item;
  using result = piece_result;
  using joined = piece_join;
  std::vector<plan_item> items;
  bool shows_progress = true;  // false where the runs method fell back to this plan

  // Sums the pieces of `share` into `results`; returns the team's threads.
  int sum(std::span<const plan_item> share, std::span<piece_result> results, std::int64_t n,
          double width, const progress_hook& progress) const;
  // The same for a share that starts the plan, with the ordered pass over it walked on the
  // calling thread between its claims (sum/terms/team_sum.h) and finished into `passed`: the
  // one-by-one items there, most of them where the first binades' crossings lie close together,
  // are then added while the team sums.
  int sum_leading(std::span<const plan_item> share, std::span<piece_result> results, double width,
                  const progress_hook& progress, ordered_sum& passed) const;
  // The ordered sum from every item's result, in plan order.
  ordered_sum join(std::span<const piece_result> results, std::int64_t n, double width) const;
  // A share's results from items[first] on, joined by binade (sum/terms/combine.h), and the
  // ordered sum from every share's joins, in plan order.
  std::vector<piece_join> combine(std::size_t first, std::span<const piece_result> results,
                                  std::span<const std::int64_t> crossings, std::int64_t n) const;
  // From where `from` left the pass (the items before the joins' first).
  ordered_sum join(std::span<const piece_join> joins, std::int64_t n, double width,
                   const ordered_sum& from = {}) const;
};

// The runs method: the runs plan's items, summed on a team of as many threads as the work needs,
// the walk. It is over too soon for a progress line and never reports any.
struct runs_plan {
  using item = run_item;
  using result = run_sum;
  using joined = run_join;
  std::vector<run_item> items;

  int sum(std::span<const run_item> share, std::span<run_sum> results, std::int64_t n, double width,
          const progress_hook& progress) const;
  ordered_sum join(std::span<const run_sum> results, std::int64_t n, double width) const;
  // As for the terms plan (sum/runs/run_combine.h); the walk leaves the exact crossings in
  // `crossings` where it is given (sum/runs/run_walk.h).
  std::vector<run_join> combine(std::size_t first, std::span<const run_sum> results,
                                std::span<const std::int64_t> crossings, std::int64_t n) const;
  ordered_sum join(std::span<const run_join> joins, std::int64_t n, double width,
                   std::vector<std::int64_t>* crossings = nullptr) const;
};

// Calls `use` with the plan of the method that sums n intervals of this width, cut around the
// crossings (sum/base/crossings.h), and returns what it returns. Every process given the same
// crossings makes the same plan and the same choice.
template <class Use>
decltype(auto) with_method_plan(sum_method method, std::int64_t n, double width,
                                const std::vector<std::int64_t>& crossings, Use&& use) {
  if (method == sum_method::runs) {
    // Where no stretch is worth summing by runs, the terms method's plan (with its one-by-one items
    // around the crossings) does the same work better; the runs plan is then not made at all.
    if (has_runs(n, width, crossings)) return use(runs_plan{make_run_plan(n, width, crossings)});
    return use(terms_plan{make_plan(n, crossings), false});
  }
  return use(terms_plan{make_plan(n, crossings), true});
}

}  // namespace pibench
