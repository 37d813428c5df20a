#include "sum/runs/run_plan.h"

#include <algorithm>
#include <cmath>

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"
#include "sum/runs/internal/run_levels.h"
#include "sum/runs/internal/stretch_choice.h"

namespace pibench {
namespace {

void add_levels(std::vector<run_item>& items, int e, std::int64_t begin, std::int64_t end,
                double width, const run_plan_shape& shape) {
  const double spacing = binade_spacing(e);
  const std::int64_t highest = level_of(midpoint_term(begin, width), spacing);
  const std::int64_t lowest = level_of(midpoint_term(end - 1, width), spacing);
  const std::int64_t margin = shape.margin_levels + (highest - lowest) / shape.margin_divisor;
  const std::int64_t long_item = std::max<std::int64_t>(shape.item_levels, 1);
  const std::int64_t edge_item = std::max<std::int64_t>(shape.edge_levels, 1);
  // Levels above the first term's or below the last one's have no terms in this binade.
  const std::int64_t first_level = level_of(largest_term, spacing);
  const std::int64_t last_level = level_of(2.0, spacing);
  const std::int64_t from = std::min(highest + margin, first_level) + 1;
  const std::int64_t to = std::max(lowest - margin, last_level);
  // The exact ends lie within a margin of the estimated ones, which lie a margin inside [to, from).
  const std::int64_t upper_edge = from - 2 * margin;
  const std::int64_t lower_edge = to + 2 * margin;
  for (std::int64_t top = from; top > to;) {
    const bool between = top <= upper_edge && top > lower_edge;
    const std::int64_t bottom =
        between ? std::max(lower_edge, top - long_item) : std::max(to, top - edge_item);
    run_item item;
    item.binade = e;
    item.by_runs = true;
    item.top = top;
    item.bottom = bottom;
    item.weight = 2 * (top - bottom) + 4;
    items.push_back(item);
    top = bottom;
  }
}

void add_pieces(std::vector<run_item>& items, int e, std::int64_t begin, std::int64_t end,
                const run_plan_shape& shape) {
  const std::int64_t length = std::max<std::int64_t>(shape.piece_terms, 1);
  // The last piece takes what is left: 150000 terms in pieces of 65536 give 65536, 65536 and
  // 18928.
  for (std::int64_t start = begin; start < end; start += length) {
    run_item item;
    item.binade = e;
    item.begin = start;
    item.end = std::min(end, start + length);
    item.weight = item.end - item.begin;
    items.push_back(item);
  }
}

// Each binade's stretch between the crossings, from crossing k to the next one (or n), that holds
// any index, with the way it is summed: visit(e, begin, end, way).
template <class Visit>
void for_each_stretch(std::int64_t n, double width, const std::vector<std::int64_t>& crossings,
                      Visit&& visit) {
  // The cursor keeps stretches in order and disjoint even if crossings repeat or pass n: crossings
  // 10, 40, 40, 200 with n = 100 give [10, 40) and [40, 100), the latter in the third binade.
  std::int64_t cursor = 0;
  for (std::size_t k = 0; k < crossings.size(); ++k) {
    const int e = first_split_binade + static_cast<int>(k);
    const std::int64_t begin = std::clamp(crossings[k], cursor, n);
    const std::int64_t end = k + 1 < crossings.size() ? std::clamp(crossings[k + 1], begin, n) : n;
    cursor = end;
    if (begin >= end) continue;
    const double middle = (static_cast<double>(begin + (end - begin) / 2) + 0.5) * width;
    visit(e, begin, end, choose_stretch_way(expected_run_length(binade_spacing(e), middle, width)));
  }
}

}  // namespace

std::vector<run_item> make_run_plan(std::int64_t n, double width,
                                    const std::vector<std::int64_t>& crossings,
                                    const run_plan_shape& shape) {
  std::vector<run_item> items;
  for_each_stretch(n, width, crossings,
                   [&](int e, std::int64_t begin, std::int64_t end, stretch_way way) {
                     if (way == stretch_way::runs) {
                       add_levels(items, e, begin, end, width, shape);
                     } else {
                       add_pieces(items, e, begin, end, shape);
                     }
                   });
  return items;
}

bool has_runs(std::int64_t n, double width, const std::vector<std::int64_t>& crossings) {
  bool any = false;
  for_each_stretch(n, width, crossings, [&](int, std::int64_t, std::int64_t, stretch_way way) {
    any = any || way == stretch_way::runs;
  });
  return any;
}

}  // namespace pibench
