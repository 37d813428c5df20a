// The one sequential step of the ordered sum: the items of the plan in index order, from the exact
// running sum. A one-by-one item, a piece holding a tie and a piece that fails its check are added
// term by term; any other piece is added with one exact addition of its rounded sum.
#pragma once

#include <cstdint>
#include <span>

#include "sum/base/ordered_sum.h"
#include "sum/base/piece_result.h"
#include "sum/terms/combine.h"
#include "sum/terms/plan.h"

namespace pibench {

// results[k] is the piece sum of plan[k] (ignored for one-by-one items).
ordered_sum ordered_pass(std::span<const plan_item> plan, std::span<const piece_result> results,
                         double width);

// The same from the ranks' joins (sum/terms/combine.h), which cover the plan once in order. A join
// of several pieces is added in one exact addition where it fits; where it does not, its pieces
// are summed again here and taken one at a time, as above.
ordered_sum ordered_pass(std::span<const plan_item> plan, std::span<const piece_join> joins,
                         double width);

}  // namespace pibench
