// The piece sum written once over the lanes of a path's file (lanes/scalar.h says what the lanes
// offer): each term's five rounded operations as defined, rounded to the binade
// (r(t) = (2^e + t) - 2^e), and the rounded terms added in lane sums (sum/base/internal/
// piece_paths.h says why any order gives the same bits). Included after the file's lane header,
// in its namespace.
#pragma once

#include <cstdint>
#include <cstring>

#include "lanes/namespace.h"
#include "lanes/term.h"
#include "sum/base/piece_result.h"

namespace pibench::PIBENCH_LANES {

// How a lane's tie (a term halfway between two multiples of the spacing) is told: the path's one
// difference.
//
// By its distance from its rounding, a floating-point compare: |t - r| is exactly half the
// spacing, both differences being exact.
struct ties_by_distance {
  explicit ties_by_distance(double base) : half_spacing(broadcast(base * 0x1p-53)) {}
  mask operator()(real t, real r) const { return equal(magnitude(sub(t, r)), half_spacing); }
  real half_spacing;
};

// By the term's bit pattern, with integer instructions where the lanes compare 64-bit integers
// cheaply (AVX2, AVX-512), which leaves the floating-point adders to the sum: the bits below the
// spacing read exactly one half. Terms lie in (2, 4]: all but 4 itself have exponent 1, so the
// mantissa's bit j is worth 2^(j - 51), and the spacing 2^(e - 52) of binade e is bit e - 1. The
// term 4 has no mantissa bits set and is never a tie (e <= 53, so the spacing divides 4).
struct ties_by_bits {
  explicit ties_by_bits(double base) {
    std::int64_t base_bits;
    std::memcpy(&base_bits, &base, sizeof base_bits);
    const int e = static_cast<int>(base_bits >> 52) - 1023;
    const std::int64_t spacing_bit = std::int64_t{1} << (e - 1);
    below_spacing = broadcast_integer(static_cast<std::uint64_t>(spacing_bit - 1));
    half_spacing = broadcast_integer(static_cast<std::uint64_t>(spacing_bit >> 1));
  }
  mask operator()(real t, real) const {
    return equal_integers(and_integers(bits_of(t), below_spacing), half_spacing);
  }
  integers below_spacing;  // the mantissa bits of a term worth less than the spacing
  integers half_spacing;   // the one of them worth half the spacing
};

template <class Ties>
struct piece_constants {
  real width, base;
  Ties tie;
};

// r(t) for the lanes' indices, each given as the index plus 0.5 (the first two of the term's
// operations, both exact), and in `ties` the lanes whose term is a tie.
template <class Ties>
inline real rounded_terms(real index_and_half, const piece_constants<Ties>& c, mask& ties) {
  const real t = term(index_and_half, c.width);
  const real r = sub(add(c.base, t), c.base);
  ties = either(ties, c.tie(t, r));
  return r;
}

// The piece [begin, end) of the terms for the given interval width, rounded to the binade whose
// bottom is `base` (2^e, e >= 3).
template <class Ties>
inline piece_result piece_sum(std::int64_t begin, std::int64_t end, double width, double base) {
  const piece_constants<Ties> c{broadcast(width), broadcast(base), Ties(base)};
  // Indices are kept as doubles, index plus 0.5, exact below 2^52: not every instruction set
  // converts 64-bit integers, and where one does, a conversion a term would cost more than the
  // one addition that steps them.
  const double first = static_cast<double>(begin) + 0.5;
  const real offsets = lane_offsets();
  real index = add(broadcast(first), offsets);
  const real step = broadcast(lane_count);
  real sum0 = broadcast(0.0), sum1 = broadcast(0.0);
  mask ties = no_lanes();
  std::int64_t remaining = end - begin;
  // Two sums, so that the additions do not wait for each other.
  for (; remaining >= 2 * lane_count; remaining -= 2 * lane_count) {
    sum0 = add(sum0, rounded_terms(index, c, ties));
    index = add(index, step);
    sum1 = add(sum1, rounded_terms(index, c, ties));
    index = add(index, step);
  }
  for (; remaining > 0; remaining -= lane_count) {
    // Lanes at or past the end are computed (their terms are finite) and then dropped.
    const mask live = less(offsets, broadcast(static_cast<double>(remaining)));
    mask tail_ties = no_lanes();
    sum0 = add_where(sum0, live, rounded_terms(index, c, tail_ties));
    ties = either(ties, both(live, tail_ties));
    index = add(index, step);
  }
  double lane_sums[lane_count];
  store(lane_sums, add(sum0, sum1));
  double total = 0.0;
  for (const double s : lane_sums) total += s;
  return {total, any(ties)};
}

}  // namespace pibench::PIBENCH_LANES
