// Terms that are ties: a term equal to the midpoint between two multiples of a binade's spacing,
// found by their bits for the tests that need one at a known index.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "sum/base/strict_sum.h"

namespace pibench::testing {

// The binade in which t is a midpoint: the one whose half spacing is t's lowest set bit.
inline int binade_making_a_tie(double t) {
  int e = 0;
  double m = std::frexp(t, &e);
  int lowest = e;
  while (m != 0.0) {
    m = m * 2.0 - std::floor(m * 2.0);
    --lowest;
  }
  return lowest + 53;
}

// Indices whose term is a midpoint of a binade of at least `least` (so that a short stretch
// around it stays in the binade), for the given width.
struct tie_case {
  std::int64_t index;
  int binade;
};

inline std::vector<tie_case> ties_near(std::int64_t from, double width, int least, int wanted) {
  std::vector<tie_case> found;
  for (std::int64_t j = from; static_cast<int>(found.size()) < wanted; ++j) {
    const int e = binade_making_a_tie(midpoint_term(j, width));
    if (e >= least && e <= 53) found.push_back({j, e});
  }
  return found;
}

}  // namespace pibench::testing
