#include "sum/runs/run_walk.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"
#include "sum/runs/internal/run_levels.h"
#include "sum/runs/internal/stretch_choice.h"

namespace pibench {
namespace {

// Where a summed item lies, and which item it is.
struct summed_item {
  std::int64_t begin;
  std::int64_t end;
  std::size_t item;
};

// Every binade's non-empty results in index order (the items of a binade tile its indices).
std::vector<std::vector<summed_item>> summed_by_binade(std::span<const run_item> items,
                                                       std::span<const run_sum> results) {
  std::vector<std::vector<summed_item>> by_binade(64);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const run_sum& r = results[k];
    if (r.begin < r.end) {
      by_binade[static_cast<std::size_t>(items[k].binade)].push_back({r.begin, r.end, k});
    }
  }
  for (auto& summed : by_binade) {
    std::sort(summed.begin(), summed.end(),
              [](const summed_item& a, const summed_item& b) { return a.begin < b.begin; });
  }
  return by_binade;
}

class walker {
 public:
  walker(std::int64_t n, double width) : n_(n), width_(width) {}

  // The terms from the walk's index one at a time, while before `stop` and below `top`.
  void add_singly(std::int64_t stop, double top) {
    const std::int64_t from = i_;
    while (i_ < stop && sum_.sum < top) sum_.sum += exact_term(i_++, width_);
    sum_.added_singly += i_ - from;
    sum_.evaluated += i_ - from;
  }

  // The running sum is in binade e: one step of the walk there.
  void step(int e, const std::vector<summed_item>& summed, std::span<const run_item> items,
            std::span<const run_sum> results) {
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
      const run_sum& whole = results[next->item];
      if (whole.ties_kept() && units + whole.units + whole.tie_terms <= limit) {
        add(add_run_sum(units, whole), spacing, whole.end);
        return;
      }
    }
    const std::int64_t stop = next == summed.end() ? n_ : inside ? next->end : next->begin;
    const double x = (static_cast<double>(i_) + 0.5) * width_;
    const bool by_runs =
        inside ? items[next->item].by_runs
               : choose_stretch_way(expected_run_length(spacing, x, width_)) == stretch_way::runs;
    if (!by_runs) {
      add_singly(stop, 2.0 * base);
      return;
    }
    const std::int64_t top = level_of(exact_term(i_, width_), spacing) + 1;
    const std::int64_t bottom = level_of(exact_term(stop - 1, width_), spacing);
    sum_.evaluated += 2;
    const run_sum here = sum_runs(i_, top, bottom, stop, limit - units, spacing, width_);
    sum_.evaluated += here.evaluated;
    add(add_run_sum(units, here), spacing, here.end);
    // Out of room: the sum is within a few terms of the next binade.
    if (here.out_of_room != 0) add_singly(n_, 2.0 * base);
  }

  void walk(std::span<const run_item> items, std::span<const run_sum> results) {
    const auto by_binade = summed_by_binade(items, results);
    const double first_split = binade_base(first_split_binade);
    while (i_ < n_) {
      if (sum_.sum < first_split) {
        add_singly(n_, first_split);
        continue;
      }
      const int e = std::ilogb(sum_.sum);
      step(e, by_binade[static_cast<std::size_t>(e)], items, results);
    }
  }

  ordered_sum result() const { return sum_; }

 private:
  void add(std::int64_t units, double spacing, std::int64_t end) {
    sum_.sum = static_cast<double>(units) * spacing;  // exact: an integer below 2^53, scaled
    i_ = end;
  }

  std::int64_t n_;
  double width_;
  std::int64_t i_ = 0;
  ordered_sum sum_;
};

}  // namespace

ordered_sum walk_runs(std::int64_t n, double width, std::span<const run_item> items,
                      std::span<const run_sum> results) {
  walker w(n, width);
  w.walk(items, results);
  ordered_sum out = w.result();
  for (const run_sum& r : results) out.evaluated += r.evaluated;
  return out;
}

}  // namespace pibench
