// Whether a parallel sum is one that a + reduction of known partial sums can give. The order in
// which the threads' partial sums arrive, and with some runtimes the tree they are combined in,
// is not fixed, so neither are the last bits; but every order and grouping of n positive parts
// makes n - 1 additions, each rounding by at most half a unit in the last place of its result,
// and these errors add up. So every possible result lies within (n - 1) / 2 ulps of the exact sum
// of the parts (the ulp of the largest intermediate), and nothing else does: with one part the
// bound is that part's bits, with two their correctly rounded sum.
#pragma once

#include <span>

namespace pibench::bench {

struct reduction_distance {
  double ulps;     // how far the result is from the exact sum of the parts, in ulps of that sum
  double allowed;  // the most any order and grouping of the additions can be off, in the same ulps
  bool possible() const { return ulps <= allowed; }
};

// `parts` are the partial sums, positive and finite; `result` is what the reduction gave.
reduction_distance distance_from_reduction(double result, std::span<const double> parts);

}  // namespace pibench::bench
