// The definition that everything in this folder must reproduce bit for bit: the terms added one at
// a time, strictly left to right, into one accumulator. Indices are 64-bit so that any interval
// count up to 2^52 works; the conversion of such an index to double is exact, so each term is the
// same five rounded operations, with the same bits, as the kernel's 32-bit term.
#pragma once

#include <cstdint>

namespace pibench {

// The largest interval count: up to 2^52 every index, and every index plus 0.5, is a double.
inline constexpr std::int64_t max_intervals = std::int64_t{1} << 52;

// The width of one of n intervals: the double nearest 1/n (exact division of exact operands).
inline double interval_width(std::int64_t n) { return 1.0 / static_cast<double>(n); }

inline double exact_term(std::int64_t i, double width) {
  const double x = (static_cast<double>(i) + 0.5) * width;
  return 4.0 / (x * x + 1.0);
}

// s + term(begin) + ... + term(end - 1), one addition at a time in index order.
double strict_sum(double s, std::int64_t begin, std::int64_t end, double width);

}  // namespace pibench
