#include "sum/terms/ordered_pass.h"

#include <algorithm>
#include <vector>

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"
#include "sum/base/team_size.h"
#include "sum/terms/team_sum.h"

namespace pibench {
namespace {

std::int64_t terms_of(const plan_item& item) { return item.end - item.begin; }

// One item of the plan, with its piece's result (ignored for a one-by-one item). The piece's own
// evaluations are counted here, those of a piece that fails its check a second time.
void add_item(ordered_sum& out, const plan_item& item, const piece_result& piece, double width) {
  if (item.is_piece()) {
    out.evaluated += terms_of(item);
    if (!piece.tie && piece_fits(out.sum, binade_base(item.binade), piece.sum)) {
      out.sum += piece.sum;  // exact: both are multiples of the binade's spacing, below its top
      return;
    }
    out.summed_again += terms_of(item);
  }
  out.sum = strict_sum(out.sum, item.begin, item.end, width);
  out.added_singly += terms_of(item);
  out.evaluated += terms_of(item);
}

// The pieces [first, last) of the plan summed again on the team, into results[k - first].
void sum_again(std::span<const plan_item> plan, std::size_t first, std::size_t last,
               std::span<piece_result> results, std::size_t offset, double width,
               ordered_sum& out) {
  sum_pieces(plan.subspan(first, last - first), results.subspan(first - offset, last - first),
             width);
  for (std::size_t k = first; k < last; ++k) out.summed_again += terms_of(plan[k]);
}

// A join of the pieces [first, last) of binade e that failed its check: the estimate put a real
// crossing inside it, or it starts before the sum reached e. Its pieces are taken apart from the
// ends, the fewest the exact running sum s needs, each batch summed again on the team:
//
// - While s is below 2^e, the next pieces from the front (the sum reaches e inside them), each
//   added on its own with its own check, one by one where it fails.
// - Otherwise the pieces from the back, held for after the rest: the sum leaves e inside them.
//
// In between the rest goes in one addition as soon as it fits: rest = C - (the pieces taken off),
// with C the join's sum. Why that is exact, and the rest's pieces one after another: every result
// is a multiple of the spacing g of e, and a C below 2^(e+1) was added up without rounding (past
// 2^(e+1) a rounded partial sum is at least 2^(e+1) and stays so, rounding being monotone), so each
// piece's result was below it too, exact on whatever path summed it, and the same when summed again
// here; every difference is a multiple of g between 0 and C, a double. The rest's pieces, of e and
// without a tie, then pass their own checks one after another (sum/terms/combine.h). A C of 2^(e+1)
// or more may be rounded: every piece is summed again.
//
// Each batch is twice the last, from the team's size up: if the crossing lies d pieces in from the
// end it is taken from, at most 2 max(d + 2, threads) pieces are summed again there, never the
// whole join.
void add_failed_join(ordered_sum& out, std::span<const plan_item> plan, const piece_join& join,
                     double width) {
  const auto first = static_cast<std::size_t>(join.first);
  const auto last = static_cast<std::size_t>(join.last);
  const double base = binade_base(plan[first].binade);
  std::vector<piece_result> again(last - first);
  const auto batch_start = static_cast<std::size_t>(
      team_size(read_team_settings(), static_cast<std::int64_t>(last - first)));
  std::size_t head = first;  // pieces [first, head) added
  std::size_t tail = last;   // pieces [tail, last) summed again, held for the end
  double rest = join.sum;    // the results of [head, tail)
  if (!(join.sum < 2.0 * base)) {
    sum_again(plan, first, last, again, first, width, out);
    tail = first;
  }
  std::size_t front = batch_start;
  std::size_t back = batch_start;
  while (head < tail) {
    if (piece_fits(out.sum, base, rest)) {
      out.sum += rest;
      for (std::size_t k = head; k < tail; ++k) out.evaluated += terms_of(plan[k]);
      head = tail;
      break;
    }
    if (out.sum < base) {
      const std::size_t until = std::min(tail, head + front);
      sum_again(plan, head, until, again, first, width, out);
      for (; head < until; ++head) {
        rest -= again[head - first].sum;  // exact, as above
        // The join's own evaluation of the piece: add_item counts the one just made.
        out.evaluated += terms_of(plan[head]);
        add_item(out, plan[head], again[head - first], width);
      }
      front *= 2;
    } else {
      const std::size_t from = tail - std::min(tail - head, back);
      sum_again(plan, from, tail, again, first, width, out);
      for (std::size_t k = from; k < tail; ++k) rest -= again[k - first].sum;
      tail = from;
      back *= 2;
    }
  }
  for (std::size_t k = tail; k < last; ++k) {
    out.evaluated += terms_of(plan[k]);
    add_item(out, plan[k], again[k - first], width);
  }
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
                         double width, const ordered_sum& from) {
  ordered_sum out = from;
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
    if (piece_fits(out.sum, binade_base(item.binade), join.sum)) {
      out.sum += join.sum;
      out.evaluated += plan[last - 1].end - item.begin;
      continue;
    }
    add_failed_join(out, plan, join, width);
  }
  return out;
}

}  // namespace pibench
