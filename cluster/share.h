// How either method's plan is dealt out to the ranks of a job: each rank takes one share of
// consecutive items, so that the method's ordered step can read the gathered results in plan order.
// The shares are balanced by the work a rank's team does: in the terms plan the terms of its
// pieces (the one-by-one items are left to the ordered pass on rank 0 and weigh nothing), in the
// runs plan the weights of its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sum/runs/run_plan.h"
#include "sum/runs/run_sum.h"
#include "sum/terms/plan.h"

namespace pibench {

// bounds[r] to bounds[r + 1] are the indices into the plan of rank r's items, for r from 0 to
// ranks - 1: bounds[0] is 0, bounds[ranks] is the plan's size, and the bounds never decrease. A
// rank's pieces hold within one piece of an equal share of all pieces' terms; a share may be
// empty (fewer pieces than ranks, or none at all). A pure function, so that every rank computes
// the same bounds from the same plan.
std::vector<std::size_t> share_bounds(std::span<const plan_item> plan, int ranks);

// The same for the items of a runs plan, balanced by their weights (the evaluations each is
// expected to take): bounds[r] to bounds[r + 1] are the indices of rank r's items.
std::vector<std::size_t> share_bounds(std::span<const run_item> items, int ranks);

// The first and last term index of the items [first, last) of the plan; empty when they are.
struct term_range {
  std::int64_t first = 0;
  std::int64_t last = -1;
  bool empty() const { return last < first; }
};
term_range terms_of(std::span<const plan_item> plan, std::size_t first, std::size_t last);

// The same for the run sums [first, last) of a runs plan's items: from the first one's
// start to the last one's end, the empty ones left out.
term_range terms_of(std::span<const run_sum> sums, std::size_t first, std::size_t last);

// A run sum of binade e with its indices cut to e's stretch of the exact sum (binade_stretch in
// sum/base/crossings.h, from the walk's crossings), where the walk can add it: an item of levels
// holds every index whose term has those levels, and where a binade's few levels repeat over much
// of the range, most of those lie outside it (at 2^52 intervals each rank holds such an item
// that reaches from index 0). Empty, begin at end, where nothing is left.
run_sum within_stretch(run_sum sum, int e, std::span<const std::int64_t> crossings, std::int64_t n);

}  // namespace pibench
