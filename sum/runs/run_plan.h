// How the runs method cuts the work: each binade's stretch, estimated from the crossings, is
// summed by runs or by terms (sum/runs/internal/stretch_choice.h). A stretch by runs is cut into
// items of levels, a stretch by terms into pieces of indices; both are independent items for the
// team, and neither costs anything per term: at 10^12 and 2^52 the whole plan is a few thousand
// items. The estimate decides only where time is spent: the ordered pass (sum/runs/run_walk.h)
// follows the exact running sum and uses an item only where it fits.
#pragma once

#include <cstdint>
#include <vector>

namespace pibench {

struct run_item {
  int binade = 0;
  bool by_runs = false;
  // By runs: the terms whose levels lie in [bottom, top), the indices from B(top) to B(bottom).
  std::int64_t top = 0;
  std::int64_t bottom = 0;
  // By terms: the indices [begin, end).
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::int64_t weight = 0;  // the evaluations it is expected to take
  friend bool operator==(const run_item&, const run_item&) = default;
};

struct run_plan_shape {
  // Levels per item of a stretch by runs: edge_levels within twice the margin of its ends, where
  // the exact crossings fall and the ordered pass may sum again the item that holds one, and
  // item_levels between, where a longer item costs fewer searches and fewer results.
  std::int64_t item_levels = 16384;
  std::int64_t edge_levels = 4096;
  // Terms per item of a stretch by terms, as long as the terms method's pieces: at a quarter of
  // that, the items and their results at 10^8 intervals filled half a megabyte of fresh pages,
  // and the sum by runs took 2 % longer than by terms, where it does the same work.
  std::int64_t piece_terms = 65536;
  // The levels of a stretch by runs reach this far beyond its estimated ends, in runs (levels)
  // and in a fraction of the stretch's levels, so that the exact ends the ordered pass finds fall
  // inside them.
  std::int64_t margin_levels = 16;
  std::int64_t margin_divisor = 256;  // 1 / 256 of the stretch
};

// The items for n intervals, binade by binade in index order. `crossings` as for make_plan
// (sum/terms/plan.h). A pure function of its arguments and of the term function, so that every rank
// of a job given the same crossings makes the same items.
std::vector<run_item> make_run_plan(std::int64_t n, double width,
                                    const std::vector<std::int64_t>& crossings,
                                    const run_plan_shape& shape = {});

// Whether the plan for n intervals would sum any stretch by runs, found without making it; where
// none is, the terms method's own plan (with its one-by-one items around the crossings) does the
// same work better.
bool has_runs(std::int64_t n, double width, const std::vector<std::int64_t>& crossings);

}  // namespace pibench
