#include "sum/runs/internal/boundary_search.h"

#include <algorithm>

#include "sum/runs/internal/boundary_predict.h"

namespace pibench {

std::int64_t search_boundary(double m, std::int64_t guess, boundary_bracket in, double width,
                             std::int64_t& evaluated) {
  // below: every index before it is above m; above: it is hi or its term is at or below m.
  const auto at_or_below = [&](std::int64_t j) {
    ++evaluated;
    return midpoint_term(j, width) <= m;
  };
  std::int64_t below = in.lo;
  std::int64_t above = in.hi;
  guess = std::clamp(guess, in.lo, in.hi);
  if (guess == in.hi || at_or_below(guess)) {
    above = guess;
    for (std::int64_t stride = 1; above > in.lo; stride *= 2) {
      const std::int64_t probe = above - std::min(stride, above - in.lo);
      if (!at_or_below(probe)) {
        below = probe + 1;
        break;
      }
      above = probe;
    }
  } else {
    below = std::min(guess + 1, in.hi);
    for (std::int64_t stride = 1; below < in.hi; stride *= 2) {
      const std::int64_t probe = below + std::min(stride, in.hi - below) - 1;
      if (at_or_below(probe)) {
        above = probe;
        break;
      }
      below = probe + 1;
    }
  }
  // Now [below, above] holds the boundary: terms before `below` are above m, and `above` is hi or
  // at or below m.
  while (below < above) {
    const std::int64_t middle = below + (above - below) / 2;
    if (at_or_below(middle)) {
      above = middle;
    } else {
      below = middle + 1;
    }
  }
  return above;
}

std::int64_t find_boundary(double m, boundary_bracket in, double width, std::int64_t& evaluated) {
  const std::int64_t guess = predicted_boundary(m, in, width);
  if (boundary_proven(guess, m, in, width, evaluated)) return guess;
  return search_boundary(m, guess, in, width, evaluated);
}

}  // namespace pibench
