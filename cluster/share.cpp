#include "cluster/share.h"

#include <algorithm>

#include "sum/base/crossings.h"

namespace pibench {
namespace {

// ceil(total * r / ranks) without the product, which can exceed 64 bits (total up to 2^52).
std::int64_t target(std::int64_t total, std::int64_t r, std::int64_t ranks) {
  const std::int64_t whole = total / ranks * r;
  const std::int64_t rest = total % ranks * r;  // below ranks^2, far inside 64 bits
  return whole + rest / ranks + (rest % ranks != 0 ? 1 : 0);
}

}  // namespace

std::vector<std::size_t> share_bounds(std::span<const plan_item> plan, int ranks) {
  std::int64_t total = 0;
  for (const plan_item& item : plan) {
    if (item.is_piece()) total += item.end - item.begin;
  }
  // Rank r (r > 0) starts at the first piece that begins at or after its target weight; rounding
  // the target up keeps the first piece on rank 0, so a plan without pieces stays there whole.
  std::vector<std::size_t> bounds(static_cast<std::size_t>(ranks) + 1, plan.size());
  bounds[0] = 0;
  std::int64_t before = 0;  // piece terms of plan[0, k)
  int r = 1;
  for (std::size_t k = 0; k < plan.size() && r < ranks; ++k) {
    if (!plan[k].is_piece()) continue;
    while (r < ranks && before >= target(total, r, ranks))
      bounds[static_cast<std::size_t>(r++)] = k;
    before += plan[k].end - plan[k].begin;
  }
  return bounds;
}

std::vector<std::size_t> share_bounds(std::span<const run_item> items, int ranks) {
  std::int64_t total = 0;
  for (const run_item& item : items) total += item.weight;
  std::vector<std::size_t> bounds(static_cast<std::size_t>(ranks) + 1, items.size());
  bounds[0] = 0;
  std::int64_t before = 0;  // the weight of items[0, k)
  int r = 1;
  for (std::size_t k = 0; k < items.size() && r < ranks; ++k) {
    while (r < ranks && before >= target(total, r, ranks))
      bounds[static_cast<std::size_t>(r++)] = k;
    before += items[k].weight;
  }
  return bounds;
}

term_range terms_of(std::span<const plan_item> plan, std::size_t first, std::size_t last) {
  if (first >= last) return {};
  return {plan[first].begin, plan[last - 1].end - 1};
}

term_range terms_of(std::span<const run_sum> sums, std::size_t first, std::size_t last) {
  term_range range;
  for (std::size_t k = first; k < last; ++k) {
    if (sums[k].begin >= sums[k].end) continue;
    range.first = range.empty() ? sums[k].begin : std::min(range.first, sums[k].begin);
    range.last = std::max(range.last, sums[k].end - 1);
  }
  return range;
}

run_sum within_stretch(run_sum sum, int e, std::span<const std::int64_t> crossings,
                       std::int64_t n) {
  const index_span stretch = binade_stretch(e, crossings, n);
  sum.begin = std::max(sum.begin, stretch.begin);
  sum.end = std::max(sum.begin, std::min(sum.end, stretch.end));
  return sum;
}

}  // namespace pibench
