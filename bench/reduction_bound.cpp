#include "bench/reduction_bound.h"

#include <cmath>
#include <limits>

namespace pibench::bench {
namespace {

double ulp(double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()) - x; }

}  // namespace

reduction_distance distance_from_reduction(double result, std::span<const double> parts) {
  // The exact sum as hi + lo: each addition's rounding error is recovered exactly (two-sum) and
  // collected in lo, whose own roundings are far below an ulp of hi.
  double hi = 0.0, lo = 0.0;
  for (const double part : parts) {
    const double sum = hi + part;
    const double part_in_sum = sum - hi;
    lo += (hi - (sum - part_in_sum)) + (part - part_in_sum);
    hi = sum;
  }
  const double n = static_cast<double>(parts.size());
  // Every intermediate is a sum of some of the positive parts plus rounding errors, so below
  // hi * (1 + n * 2^-52): the ulp of that bounds the ulp of every rounding.
  const double unit = ulp(hi * (1.0 + n * 0x1p-52));
  // result - hi is exact (the two are close); subtracting lo rounds far below an ulp.
  const double off = std::fabs((result - hi) - lo);
  const double allowed = parts.empty() ? 0.0 : (n - 1.0) / 2.0 * unit / ulp(hi);
  return {std::isfinite(result) ? off / ulp(hi) : std::numeric_limits<double>::infinity(), allowed};
}

}  // namespace pibench::bench
