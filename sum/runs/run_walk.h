// The ordered pass of the runs method: one walk in index order from the exact running sum. Its
// binade is read off the sum itself, never off an estimate. An item of that binade that starts at
// the walk's index and fits below the binade's top (with room for one more largest term) is added
// whole, its ties rounded against the exact sum; anything else (the first terms, the few terms
// where the sum passes a power of two, a stretch no item covers, an item that does not fit or
// holds a tie it could not record) is summed right there, by runs where runs are long and term by
// term where they are short. A wrong estimate costs time, never a bit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sum/base/ordered_sum.h"
#include "sum/runs/run_combine.h"
#include "sum/runs/run_plan.h"
#include "sum/runs/run_sum.h"

namespace pibench {

// results[k] is sum_item(items[k]); their evaluations are counted in the result. The walk passes
// every power of two the strict sum reaches one term at a time, so it knows each crossing exactly:
// where `crossings` is given, crossings[k] is left the index of the term whose addition brings the
// strict sum to 2^(first_split_binade + k) or above (sum/base/crossings.h), for every power of two
// the sum reaches, as the estimate is meant to be.
ordered_sum walk_runs(std::int64_t n, double width, std::span<const run_item> items,
                      std::span<const run_sum> results,
                      std::vector<std::int64_t>* crossings = nullptr);

// The same from the ranks' joins (sum/runs/run_combine.h), which cover the items once in order: a
// joined sum is added whole where it fits, as one item would be.
ordered_sum walk_runs(std::int64_t n, double width, std::span<const run_item> items,
                      std::span<const run_join> joins,
                      std::vector<std::int64_t>* crossings = nullptr);

}  // namespace pibench
