// The definition in its plainest form, written apart from the library: the sums of the exact
// methods are judged against it.
#pragma once

#include <cstdint>

namespace pibench::testing {

// The sum of the first `terms` of the n (all of them by default).
inline double plain_strict_loop(std::int64_t n, std::int64_t terms = -1) {
  const double width = 1.0 / static_cast<double>(n);
  if (terms < 0) terms = n;
  double sum = 0.0;
  for (std::int64_t i = 0; i < terms; ++i) {
    const double x = (static_cast<double>(i) + 0.5) * width;
    sum = sum + 4.0 / (1.0 + x * x);
  }
  return sum;
}

}  // namespace pibench::testing
