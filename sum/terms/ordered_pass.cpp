#include "sum/terms/ordered_pass.h"

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"

namespace pibench {

ordered_sum ordered_pass(std::span<const plan_item> plan, std::span<const piece_result> results,
                         double width) {
  ordered_sum out;
  for (std::size_t k = 0; k < plan.size(); ++k) {
    const plan_item& item = plan[k];
    if (item.is_piece()) {
      out.evaluated += item.end - item.begin;
      const piece_result& piece = results[k];
      if (!piece.tie && piece_fits(out.sum, binade_base(item.binade), piece.sum)) {
        out.sum += piece.sum;  // exact: both are multiples of the binade's spacing, below its top
        continue;
      }
    }
    out.sum = strict_sum(out.sum, item.begin, item.end, width);
    out.added_singly += item.end - item.begin;
    out.evaluated += item.end - item.begin;
  }
  return out;
}

}  // namespace pibench
