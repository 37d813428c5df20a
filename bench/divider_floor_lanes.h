// The divider floor written once over the lanes of a path's file (lanes/scalar.h says what the
// lanes offer): the terms of a range in their five rounded operations, summed in four
// accumulators of lane_count lanes, so that no chain of additions is long enough to make the
// divisions wait. Included after the file's lane header, in its namespace.
#pragma once

#include <cstdint>

#include "lanes/namespace.h"
#include "lanes/term.h"

namespace pibench::PIBENCH_LANES {

// The lanes' sum, pairwise: ((s0 + s1) + (s2 + s3)) + ...
template <int count>
double pairwise(const double* s) {
  if constexpr (count == 1) {
    return s[0];
  } else {
    return pairwise<count / 2>(s) + pairwise<count / 2>(s + count / 2);
  }
}

// The terms of [begin, end), summed in an order of the lanes' own.
inline double divider_floor(std::int32_t begin, std::int32_t end, double width) {
  const real w = broadcast(width);
  real a = broadcast(0.0), b = a, c = a, d = a;
  indices i = first_indices(begin);
  std::int64_t remaining = std::int64_t{end} - begin;
  for (; remaining >= 4 * lane_count; remaining -= 4 * lane_count) {
    a = add(a, terms(i, w));
    i = next_indices(i);
    b = add(b, terms(i, w));
    i = next_indices(i);
    c = add(c, terms(i, w));
    i = next_indices(i);
    d = add(d, terms(i, w));
    i = next_indices(i);
  }
  for (; remaining >= lane_count; remaining -= lane_count) {
    a = add(a, terms(i, w));
    i = next_indices(i);
  }
  double sums[lane_count];
  store(sums, add(add(a, b), add(c, d)));
  double sum = pairwise<lane_count>(sums);
  // Lanes past the end may wrap around the 32-bit range; their terms are never added.
  double tail[lane_count];
  store(tail, terms(i, w));
  for (std::int64_t k = 0; k < remaining; ++k) sum += tail[k];
  return sum;
}

}  // namespace pibench::PIBENCH_LANES
