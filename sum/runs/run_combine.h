// What a rank hands on of its share of a runs plan: its items' run sums, joined into one wherever
// consecutive items of one binade and one way surely lie in that binade, so that what travels and
// what the walk reads grow with the binades, not with the items.
//
// Why a joined sum gives the same bits. Two run sums A and B of one binade, B starting where A
// ends, join into J: units A.units + B.units, tie terms both counts, A's tie records as they are
// and B's with A.units added to `before` (a record's `before` is the stretch's units, ties counted
// low, before its first tie). The walk adds J whole only if units + J.units + J.tie_terms fits,
// and then A would fit, and after A, whose ties add at most A.tie_terms, so would B. add_run_sum
// rounds J's ties in order from units + before + the extra units of the ties before them, which
// for B's records is the running sum after A exactly: J gives what A then B give. Integers add
// exactly, so the order of the joins does not matter. A sum that lost its tie records (a piece
// holding a tie), that ran out of room, or that the estimate does not put well inside its binade
// travels alone, so that a wrong estimate costs the walk what it did before joining; a joined
// piece of terms that does not fit is summed again piece by piece by the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sum/runs/run_plan.h"
#include "sum/runs/run_sum.h"

namespace pibench {

// The run sum of the plan's items [first, last) (indices into it): all 64-bit words, so that a
// rank can send an array of them as it is.
struct run_join {
  std::int64_t first = 0;
  std::int64_t last = 0;
  run_sum sum;
};

// J from A and B as above: false, with `into` unchanged, where they may not join.
bool join_run_sums(run_sum& into, const run_sum& next);

// The joins of items [first, first + results.size()), which results[k] is the sum of, in order and
// covering each of those items once. `crossings` and n as the plan was made with.
std::vector<run_join> combine_runs(std::span<const run_item> items, std::size_t first,
                                   std::span<const run_sum> results,
                                   std::span<const std::int64_t> crossings, std::int64_t n);

}  // namespace pibench
