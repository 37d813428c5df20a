// The integration every program performs: the midpoint rule for 4/(1+x^2) over [0, 1] with a
// billion intervals, whose exact value is pi.
//
// The arithmetic is part of the result. Each operation below is one IEEE double operation rounded
// to nearest; the build turns FMA contraction off for every target, so x*x and the addition of 1.0
// are rounded separately, and nothing is reassociated. Changing the order of any of it changes the
// printed bits.
#pragma once

#include <cstdint>

namespace pibench {

inline constexpr std::int32_t interval_count = 1'000'000'000;

// The double nearest to 1e-9 (bits 0x3E112E0BE826D695), the same as 1.0 / interval_count.
inline constexpr double step = 0x1.12e0be826d695p-30;

// The integrand at the midpoint of interval i: convert, add 0.5, scale by the width, square,
// add 1.0, divide 4.0 by it, in that order. The one scalar definition of the term, for every
// interval count: indices are 64-bit so that any count up to 2^52 works (the conversion of such an
// index is exact, so the programs' 32-bit indices give the same bits), and every path's reference,
// the strict sum and the tests use it. lanes/term.h is the same on vector lanes.
inline double midpoint_term(std::int64_t i, double width = step) {
  const double x = (static_cast<double>(i) + 0.5) * width;
  return 4.0 / (x * x + 1.0);
}

}  // namespace pibench
