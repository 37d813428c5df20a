// The one sequential step of the ordered sum: the items of the plan in index order, from the exact
// running sum. A one-by-one item, a piece holding a tie and a piece that fails its check are added
// term by term; any other piece is added with one exact addition of its rounded sum.
#pragma once

#include <cstddef>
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

// The same pass taken in steps, for a caller that walks it while the pieces are still being summed:
// each step goes on from where the last stopped, over one-by-one items (which need no result) and
// pieces whose result is there, and stops at the first piece whose result is not. The additions
// are those of ordered_pass() in the same order, however the steps fall.
class ordered_cursor {
 public:
  ordered_cursor(std::span<const plan_item> plan, double width) : plan_(plan), width_(width) {}

  // Goes on while `ready(k)` (asked only for pieces) says results[k] is there; returns whether the
  // pass is over.
  template <class Ready>
  bool advance(std::span<const piece_result> results, Ready&& ready) {
    for (; next_ < plan_.size(); ++next_) {
      if (plan_[next_].is_piece() && !ready(next_)) return false;
      add(results[next_]);
    }
    return true;
  }

  std::size_t next() const { return next_; }
  const ordered_sum& sum() const { return out_; }

 private:
  void add(const piece_result& piece);

  std::span<const plan_item> plan_;
  double width_;
  std::size_t next_ = 0;  // the first item not yet added
  ordered_sum out_;
};

// The same from the ranks' joins (sum/terms/combine.h), which cover the plan once in order from
// where `from` (the pass over the items before them, if any) left it. A join of several pieces is
// added in one exact addition where it fits; where it does not, it is taken apart on the team
// from the end that holds the crossing (ordered_pass.cpp says how far), its pieces one at a time
// as above.
ordered_sum ordered_pass(std::span<const plan_item> plan, std::span<const piece_join> joins,
                         double width, const ordered_sum& from = {});

}  // namespace pibench
