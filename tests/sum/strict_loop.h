// The definition in its plainest form, written apart from the library: the sums of the exact
// methods are judged against it.
#pragma once

#include <cstdint>

namespace pibench::testing {

inline double plain_strict_loop(std::int64_t n) {
  const double width = 1.0 / static_cast<double>(n);
  double sum = 0.0;
  for (std::int64_t i = 0; i < n; ++i) {
    const double x = (static_cast<double>(i) + 0.5) * width;
    sum = sum + 4.0 / (1.0 + x * x);
  }
  return sum;
}

}  // namespace pibench::testing
