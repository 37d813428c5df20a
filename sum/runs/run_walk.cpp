#include "sum/runs/run_walk.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"
#include "sum/runs/internal/run_levels.h"
#include "sum/runs/internal/stretch_choice.h"
#include "sum/runs/run_team.h"

namespace pibench {
namespace {

// Where a run sum lies, and which items [first, last) it is the sum of.
struct summed_item {
  std::int64_t begin;
  std::int64_t end;
  const run_sum* sum;
  std::size_t first;
  std::size_t last;
};

using by_binade = std::vector<std::vector<summed_item>>;

void sort_by_index(by_binade& summed) {
  for (auto& binade : summed) {
    std::sort(binade.begin(), binade.end(),
              [](const summed_item& a, const summed_item& b) { return a.begin < b.begin; });
  }
}

// Every binade's non-empty results in index order (the items of a binade tile its indices).
by_binade summed_by_binade(std::span<const run_item> items, std::span<const run_sum> results) {
  by_binade summed(64);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const run_sum& r = results[k];
    if (r.begin < r.end) {
      summed[static_cast<std::size_t>(items[k].binade)].push_back({r.begin, r.end, &r, k, k + 1});
    }
  }
  sort_by_index(summed);
  return summed;
}

by_binade summed_by_binade(std::span<const run_item> items, std::span<const run_join> joins) {
  by_binade summed(64);
  for (const run_join& join : joins) {
    const run_sum& r = join.sum;
    if (r.begin < r.end) {
      const auto first = static_cast<std::size_t>(join.first);
      summed[static_cast<std::size_t>(items[first].binade)].push_back(
          {r.begin, r.end, &r, first, static_cast<std::size_t>(join.last)});
    }
  }
  sort_by_index(summed);
  return summed;
}

class walker {
 public:
  walker(std::int64_t n, double width, std::span<const run_item> items, by_binade summed,
         std::vector<std::int64_t>* crossings)
      : n_(n), width_(width), items_(items), summed_(std::move(summed)), crossings_(crossings) {}

  void walk() {
    const double first_split = binade_base(first_split_binade);
    while (i_ < n_) {
      if (sum_.sum < first_split) {
        add_singly(n_, first_split);
        continue;
      }
      step(std::ilogb(sum_.sum));
    }
  }

  ordered_sum result() const { return sum_; }

 private:
  // The terms from the walk's index one at a time, while before `stop` and below `top` (a power
  // of two). Every crossing is made here: nothing added whole ends less than a largest term below
  // its binade's top, so the term that brings the sum to `top` is always one of these.
  void add_singly(std::int64_t stop, double top) {
    const std::int64_t from = i_;
    while (i_ < stop && sum_.sum < top) sum_.sum += midpoint_term(i_++, width_);
    sum_.added_singly += i_ - from;
    sum_.evaluated += i_ - from;
    if (crossings_ != nullptr && i_ > from && sum_.sum >= top) crossings_->push_back(i_ - 1);
  }

  // The running sum is in binade e: one step of the walk there.
  void step(int e) {
    std::vector<summed_item>& summed = summed_[static_cast<std::size_t>(e)];
    const double base = binade_base(e);
    const double spacing = binade_spacing(e);
    const auto units = static_cast<std::int64_t>(sum_.sum / spacing);  // exact, below 2^53
    const std::int64_t limit =
        (std::int64_t{1} << 53) - static_cast<std::int64_t>(largest_term / spacing);
    // The first summed item that ends after the walk's index.
    const auto next =
        std::upper_bound(summed.begin(), summed.end(), i_,
                         [](std::int64_t index, const summed_item& b) { return index < b.end; });
    const bool inside = next != summed.end() && next->begin <= i_;
    if (inside && next->begin == i_) {
      const run_sum& whole = *next->sum;
      if (whole.ties_kept() && units + whole.units + whole.tie_terms <= limit) {
        add(add_run_sum(units, whole), spacing, whole.end);
        return;
      }
    }
    const bool by_runs = inside ? items_[next->first].by_runs
                                : choose_stretch_way(expected_run_length(
                                      spacing, (static_cast<double>(i_) + 0.5) * width_, width_)) ==
                                      stretch_way::runs;
    if (inside && !by_runs && next->last - next->first > 1) {
      split(summed, next);
      return;
    }
    const std::int64_t stop = next == summed.end() ? n_ : inside ? next->end : next->begin;
    const std::int64_t evaluated = sum_.evaluated;
    if (!by_runs) {
      add_singly(stop, 2.0 * base);
    } else {
      const std::int64_t top = level_of(midpoint_term(i_, width_), spacing) + 1;
      const std::int64_t bottom = level_of(midpoint_term(stop - 1, width_), spacing);
      sum_.evaluated += 2;
      const run_sum here = sum_runs(i_, top, bottom, stop, limit - units, spacing, width_);
      sum_.evaluated += here.evaluated;
      add(add_run_sum(units, here), spacing, here.end);
      // Out of room: the sum is within a few terms of the next binade.
      if (here.out_of_room != 0) add_singly(n_, 2.0 * base);
    }
    // A result held the walk's index, and its sum could not be used: what the walk evaluated
    // here to sum it itself was spent again.
    if (inside) sum_.summed_again += sum_.evaluated - evaluated;
  }

  // A joined sum of pieces of terms that the walk cannot add whole (sum/runs/run_combine.h): the
  // pieces summed again, each in its place, so that the walk goes on piece by piece as it would
  // have without the join.
  void split(std::vector<summed_item>& summed, std::vector<summed_item>::iterator joined) {
    std::vector<summed_item> pieces;
    for (std::size_t k = joined->first; k < joined->last; ++k) {
      const run_sum& r = resummed_.emplace_back(sum_item(items_[k], n_, width_));
      sum_.evaluated += r.evaluated;
      sum_.summed_again += r.evaluated;
      if (r.begin < r.end) pieces.push_back({r.begin, r.end, &r, k, k + 1});
    }
    const auto at = summed.erase(joined);
    summed.insert(at, pieces.begin(), pieces.end());
  }

  void add(std::int64_t units, double spacing, std::int64_t end) {
    sum_.sum = static_cast<double>(units) * spacing;  // exact: an integer below 2^53, scaled
    i_ = end;
  }

  std::int64_t n_;
  double width_;
  std::span<const run_item> items_;
  by_binade summed_;
  std::deque<run_sum> resummed_;          // a deque, so that the items keep pointing at them
  std::vector<std::int64_t>* crossings_;  // where the walk records them, if anywhere
  std::int64_t i_ = 0;
  ordered_sum sum_;
};

}  // namespace

ordered_sum walk_runs(std::int64_t n, double width, std::span<const run_item> items,
                      std::span<const run_sum> results, std::vector<std::int64_t>* crossings) {
  walker w(n, width, items, summed_by_binade(items, results), crossings);
  w.walk();
  ordered_sum out = w.result();
  for (const run_sum& r : results) out.evaluated += r.evaluated;
  return out;
}

ordered_sum walk_runs(std::int64_t n, double width, std::span<const run_item> items,
                      std::span<const run_join> joins, std::vector<std::int64_t>* crossings) {
  walker w(n, width, items, summed_by_binade(items, joins), crossings);
  w.walk();
  ordered_sum out = w.result();
  for (const run_join& join : joins) out.evaluated += join.sum.evaluated;
  return out;
}

}  // namespace pibench
