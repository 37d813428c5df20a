// Why a stretch of the strict sum inside one binade can be summed from a few terms only.
//
// Each of the five operations of a term (i + 0.5, times the width, x * x, 1 + x^2, 4 / d) is a
// correctly rounded monotone function of its operand, so the terms t(i) never increase with i.
// Inside binade e of the running sum, whose doubles are the multiples of g = 2^(e-52), an
// addition adds the term rounded to a multiple of g (sum/base/binade.h), and that rounding is
// monotone too. So along the index the rounded terms form runs: k g for a stretch of indices,
// then (k - 1) g, and so on. Call k the term's level: the k with (k - 1/2) g < t <= (k + 1/2) g.
// The index where the level drops below k is the boundary B(k), the first index whose term is at
// or below the midpoint m_k = (k - 1/2) g. Because the terms are monotone, t(j - 1) > m_k >= t(j)
// proves j = B(k), whatever predicted it.
//
// In units of g, a stretch [a, b) whose levels run from `top` - 1 at a down to `bottom` at b - 1
// sums to bottom (b - a) + sum over bottom < k < top of (B(k) - a): each index is counted once
// for every midpoint its term lies above. Integers add exactly, so any grouping of the levels
// gives the same sum, provided the running sum stays in the binade (below 2^53 units).
//
// A term equal to a midpoint m_k is a tie: the addition rounds it to k or k - 1, whichever makes
// the running sum even, so it depends on the exact running sum. The terms are monotone, so the
// ties at m_k are B(k) and the terms right after it that are equal to it; the sum counts them at
// level k - 1 and records them, and the ordered pass adds the one unit each may need.
#pragma once

#include <cmath>
#include <cstdint>

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"

namespace pibench {

// m_k, exact: (2k - 1) 2^(e-53) has fewer than 53 significant bits for every level of a term.
inline double level_midpoint(std::int64_t k, double spacing) {
  return (static_cast<double>(k) - 0.5) * spacing;
}

// The level of the term t: the k with m_k < t <= m_(k+1), a tie counted low. t / spacing is a
// power-of-two scaling and adding 1/2 to it is exact, so the level is exact.
inline std::int64_t level_of(double t, double spacing) {
  return static_cast<std::int64_t>(std::ceil(t / spacing + 0.5)) - 1;
}

// The first index j in [lo, hi) whose term is at or below m, or hi if there is none.
struct boundary_bracket {
  std::int64_t lo;
  std::int64_t hi;
};

// Whether j is the boundary of m in the bracket: the two evaluations of the definition. Adds the
// evaluations to `evaluated`.
inline bool boundary_proven(std::int64_t j, double m, boundary_bracket in, double width,
                            std::int64_t& evaluated) {
  if (j > in.lo) {
    ++evaluated;
    if (!(midpoint_term(j - 1, width) > m)) return false;
  }
  if (j < in.hi) {
    ++evaluated;
    if (!(midpoint_term(j, width) <= m)) return false;
  }
  return true;
}

}  // namespace pibench
