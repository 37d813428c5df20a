/*
 * Turns the closed-form estimate into a list of crossing indices, then tests index ranges against
 * it; both steps need the same n.
 */
#include "sum/base/crossings.h"

#include <algorithm>
#include <cmath>

#include "sum/base/binade.h"

namespace pibench {

std::vector<std::int64_t> estimate_crossings(std::int64_t n, double width) {
  const double total = 4.0 * std::atan(static_cast<double>(n) * width) / width;
  std::vector<std::int64_t> crossings;
  // Stopping below total keeps the tangent's argument under pi/2; n = 10, width = 0.1 gives total
  // 31.4 and crossings 2 and 4.
  for (int e = first_split_binade; binade_base(e) < total; ++e) {
    const double at = std::tan(binade_base(e) * width / 4.0) / width;
    crossings.push_back(at >= static_cast<double>(n) ? n : std::llround(at));
  }
  return crossings;
}

bool inside_binade_estimate(int e, std::int64_t begin, std::int64_t end,
                            std::span<const std::int64_t> crossings, std::int64_t n,
                            std::int64_t guard) {
  if (e < first_split_binade) return false;
  const auto into = static_cast<std::size_t>(e - first_split_binade);
  if (into >= crossings.size()) return false;
  // Within [0, n], as every plan cuts them, so that no difference below overflows.
  const std::int64_t from = std::clamp<std::int64_t>(crossings[into], 0, n);
  const std::int64_t to =
      into + 1 < crossings.size() ? std::clamp<std::int64_t>(crossings[into + 1], 0, n) : n;
  // The range tests come first, so the subtractions see only indices in [0, n]; from = 10000 with
  // guard 4096 needs begin >= 14096.
  return 0 <= begin && begin <= end && end <= n && begin - from >= guard && to - end >= guard;
}

}  // namespace pibench
