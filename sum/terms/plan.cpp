#include "sum/terms/plan.h"

#include <algorithm>
#include <cstdint>

#include "sum/base/binade.h"

namespace pibench {
namespace {

// Appends [begin, end) to the plan: merged with a one-by-one item before it, cut into pieces of at
// most piece_terms otherwise.
void append(std::vector<plan_item>& plan, std::int64_t begin, std::int64_t end, int binade,
            std::int64_t piece_terms) {
  if (begin >= end) return;
  if (binade == plan_item::no_binade) {
    if (!plan.empty() && !plan.back().is_piece()) {
      plan.back().end = end;
    } else {
      plan.push_back({begin, end, plan_item::no_binade});
    }
    return;
  }
  for (std::int64_t start = begin; start < end; start += piece_terms) {
    plan.push_back({start, std::min(end, start + piece_terms), binade});
  }
}

}  // namespace

std::int64_t piece_length(std::int64_t n, const plan_shape& shape) {
  const std::int64_t most = std::max<std::int64_t>(shape.max_pieces, 1);
  return std::max({shape.piece_terms, (n + most - 1) / most, std::int64_t{1}});
}

std::vector<plan_item> make_plan(std::int64_t n, const std::vector<std::int64_t>& crossings,
                                 const plan_shape& shape) {
  const std::int64_t margin = std::max<std::int64_t>(shape.margin, 0);
  const std::int64_t piece_terms = piece_length(n, shape);
  // Keeps every cut inside [cursor, n], so that the items stay in order whatever the estimate.
  std::int64_t cursor = 0;
  const auto cut = [&](std::int64_t at) { return std::clamp(at, cursor, n); };
  const auto saturating_add = [](std::int64_t a, std::int64_t b) {
    return a > INT64_MAX - b ? INT64_MAX : a + b;
  };

  // Before crossing k the sum is in the binade below 2^(first_split_binade + k); below the first
  // split binade every term is added one by one.
  const auto binade_before = [](std::size_t k) {
    return k == 0 ? plan_item::no_binade : first_split_binade + static_cast<int>(k) - 1;
  };

  std::vector<plan_item> plan;
  // Room for every item at once: at 10^9 the plan is about 0.37 MB, and growing it step by step
  // would fault in and copy each larger block in turn, a few milliseconds that no thread shares.
  // Each of the stretches between crossings holds at most one piece shorter than piece_terms, and
  // each crossing adds one item of its own.
  const auto stretches = static_cast<std::int64_t>(crossings.size()) + 1;
  plan.reserve(static_cast<std::size_t>(n / piece_terms + 2 * stretches));
  for (std::size_t k = 0; k < crossings.size(); ++k) {
    const std::int64_t near_begin = cut(crossings[k] < margin ? 0 : crossings[k] - margin);
    append(plan, cursor, near_begin, binade_before(k), piece_terms);
    cursor = near_begin;
    const std::int64_t near_end = cut(saturating_add(crossings[k], margin));
    append(plan, cursor, near_end, plan_item::no_binade, piece_terms);
    cursor = near_end;
  }
  append(plan, cursor, n, binade_before(crossings.size()), piece_terms);
  return plan;
}

}  // namespace pibench
