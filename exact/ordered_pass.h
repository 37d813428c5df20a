// The one sequential step of the ordered sum: the spans of the plan in index order, from the exact
// running sum. A one-by-one span, a piece holding a tie and a piece that fails its check are added
// term by term; any other piece is added with one exact addition of its rounded sum.
#pragma once

#include <cstdint>
#include <span>

#include "exact/piece_result.h"
#include "exact/plan.h"

namespace pibench {

struct ordered_sum {
  double sum = 0.0;             // bit for bit the strict left-to-right sum of all terms
  std::int64_t one_by_one = 0;  // terms that were added one at a time
  std::int64_t evaluated = 0;   // evaluations of the term function, the pieces' included
};

// results[k] is the piece sum of plan[k] (ignored for one-by-one spans).
ordered_sum ordered_pass(std::span<const span> plan, std::span<const piece_result> results,
                         double width);

}  // namespace pibench
