// Why the strict left-to-right sum may be computed in pieces. Every term lies in (2, 4], so the
// running sum only grows. While it stays in one binade [2^e, 2^(e+1)) with e >= 3, whose doubles
// are the multiples of g = 2^(e-52), each addition rounds the term to a multiple of g and adds that
// exactly: fl(s + t) = s + r(t), with r(t) = fl(2^e + t) - 2^e. Multiples of g below 2^(e+1) add
// without error in any order and grouping, so such a stretch of the sum can be split freely.
//
// The one exception is a tie, a term whose remainder modulo g is exactly g/2: then the addition
// rounds to even, and its result depends on the last bit of s. A stretch holding a tie must be
// added one term at a time.
#pragma once

#include <cmath>

namespace pibench {

// The smallest binade the argument holds for: below 2^3 a term (up to 4) could reach the next one.
inline constexpr int first_split_binade = 3;

// No term is larger than this (the term at index 0 is exactly 4).
inline constexpr double largest_term = 4.0;

// 2^e, the bottom of binade e.
inline double binade_base(int e) { return std::ldexp(1.0, e); }

// The spacing of the doubles in binade e.
inline double binade_spacing(int e) { return std::ldexp(1.0, e - 52); }

// Half the spacing of the doubles in the binade whose bottom is `base`.
inline double binade_half_spacing(double base) { return base * 0x1p-53; }

struct rounded_term {
  double value;  // r(t), exact: the subtraction of base cancels without rounding
  bool tie;      // t lies exactly halfway between two multiples of the spacing
};

// r(t) for the binade whose bottom is `base`. Both differences are exact (r is within half a
// spacing of t and of the same magnitude), so the tie test compares exact values.
inline rounded_term round_to_binade(double t, double base) {
  const double r = (base + t) - base;
  return {r, std::fabs(t - r) == binade_half_spacing(base)};
}

// Whether a piece whose rounded terms sum to `piece` (an exact multiple of the spacing) may be
// added to the running sum `s` in one addition: s is in binade e, and every partial sum inside the
// piece stays below 2^(e+1) before each of its additions, since the whole piece leaves room for one
// more largest term. Both tests are exact: 2^(e+1) - 4 is a double, and so is its difference with
// an s of the same binade; an s too large makes the difference negative and the piece fails.
inline bool piece_fits(double s, double base, double piece) {
  return s >= base && piece <= (2.0 * base - largest_term) - s;
}

}  // namespace pibench
