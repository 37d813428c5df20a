// The definition that everything in this folder must reproduce bit for bit: the terms
// (midpoint_term, kernel/integration.h) added one at a time, strictly left to right, into one
// accumulator, for any interval count up to 2^52.
#pragma once

#include <cstdint>

#include "kernel/integration.h"

namespace pibench {

// The largest interval count: up to 2^52 every index, and every index plus 0.5, is a double.
inline constexpr std::int64_t max_intervals = std::int64_t{1} << 52;

// The width of one of n intervals: the double nearest 1/n (exact division of exact operands).
inline double interval_width(std::int64_t n) { return 1.0 / static_cast<double>(n); }

// s + term(begin) + ... + term(end - 1), one addition at a time in index order.
double strict_sum(double s, std::int64_t begin, std::int64_t end, double width);

}  // namespace pibench
