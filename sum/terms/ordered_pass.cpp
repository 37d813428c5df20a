#include "sum/terms/ordered_pass.h"

#include "sum/base/binade.h"
#include "sum/base/piece_sum.h"
#include "sum/base/strict_sum.h"

namespace pibench {
namespace {

// One item of the plan, with its piece's result (ignored for a one-by-one item).
void add_item(ordered_sum& out, const plan_item& item, const piece_result& piece, double width) {
  if (item.is_piece()) {
    out.evaluated += item.end - item.begin;
    if (!piece.tie && piece_fits(out.sum, binade_base(item.binade), piece.sum)) {
      out.sum += piece.sum;  // exact: both are multiples of the binade's spacing, below its top
      return;
    }
  }
  out.sum = strict_sum(out.sum, item.begin, item.end, width);
  out.added_singly += item.end - item.begin;
  out.evaluated += item.end - item.begin;
}

}  // namespace

ordered_sum ordered_pass(std::span<const plan_item> plan, std::span<const piece_result> results,
                         double width) {
  ordered_cursor pass(plan, width);
  pass.advance(results, [](std::size_t) { return true; });
  return pass.sum();
}

void ordered_cursor::add(const piece_result& piece) { add_item(out_, plan_[next_], piece, width_); }

ordered_sum ordered_pass(std::span<const plan_item> plan, std::span<const piece_join> joins,
                         double width) {
  ordered_sum out;
  for (const piece_join& join : joins) {
    const auto first = static_cast<std::size_t>(join.first);
    const auto last = static_cast<std::size_t>(join.last);
    const plan_item& item = plan[first];
    if (last - first == 1) {
      add_item(out, item, {join.sum, join.tie != 0}, width);
      continue;
    }
    // Several pieces of one binade, no tie among them (sum/terms/combine.h says why one addition
    // of their sum is theirs one after another).
    const std::int64_t terms = plan[last - 1].end - item.begin;
    if (piece_fits(out.sum, binade_base(item.binade), join.sum)) {
      out.sum += join.sum;
      out.evaluated += terms;
      continue;
    }
    // The estimate was wrong here: the pieces as they were, each with its own check.
    out.evaluated += terms;
    for (std::size_t k = first; k < last; ++k) {
      const piece_result piece =
          piece_sum(plan[k].begin, plan[k].end, width, binade_base(plan[k].binade));
      add_item(out, plan[k], piece, width);
    }
  }
  return out;
}

}  // namespace pibench
