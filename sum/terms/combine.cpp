/*
 * Goes once through the results in plan order, either extending the last join or starting a new
 * one, so the joins cover the items without gap or overlap.
 */
#include "sum/terms/combine.h"

#include "sum/base/crossings.h"

namespace pibench {

std::vector<piece_join> combine_pieces(std::span<const plan_item> plan, std::size_t first,
                                       std::span<const piece_result> results,
                                       std::span<const std::int64_t> crossings, std::int64_t n) {
  std::vector<piece_join> joins;
  bool open = false;  // the last join may take the next piece
  for (std::size_t k = 0; k < results.size(); ++k) {
    const plan_item& item = plan[first + k];
    const auto at = static_cast<std::int64_t>(first + k);
    const piece_result& result = results[k];
    const bool joinable = item.is_piece() && !result.tie &&
                          inside_binade_estimate(item.binade, item.begin, item.end, crossings, n);
    // `open` is set only after a push, so the previous item and joins.back() exist whenever they
    // are read.
    if (joinable && open && plan[first + k - 1].binade == item.binade) {
      joins.back().last = at + 1;
      joins.back().sum += result.sum;  // exact while it can fit: multiples of one spacing
      continue;
    }
    if (item.is_piece()) {
      joins.push_back({at, at + 1, result.sum, result.tie ? 1 : 0});
    } else {
      joins.push_back({at, at + 1, 0.0, 0});
    }
    // With four joinable pieces of one binade, but a tie in the third, the joins are [0, 2), [2,
    // 3), [3, 4).
    open = joinable;
  }
  return joins;
}

}  // namespace pibench
