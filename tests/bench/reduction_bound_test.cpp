// The bound the parallel benchmarks check their sums with: every order and grouping of the
// additions of a + reduction lies within it, and values a little further do not.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "bench/reduction_bound.h"
#include "tests/every_reduction.h"

namespace pibench::bench {
namespace {

using pibench::testing::every_reduction;

double ulps_away(double x, int count) {
  const double direction = count > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  for (int k = 0; k < std::abs(count); ++k) x = std::nextafter(x, direction);
  return x;
}

// Partial sums of the size the programs' blocks have, with low bits that make the additions round
// differently in different orders; the second set sums to just below a power of two, where an
// intermediate rounded up would have the larger ulp.
const std::vector<std::vector<double>> fixtures = {
    {314159265.358979, 271828182.845904, 141421356.237309, 173205080.756887, 223606797.749979},
    {0x1p30 - 0.3, 0x1p29 + 0.7, 0x1p28 - 0.1, 0x1p28 - 0.0625, 3.0e-7, 0.123456789},
    {2.0e8 + 0.1, 2.0e8 + 0.2, 2.0e8 + 0.3, 2.0e8 + 0.4, 2.0e8 + 0.5, 2.0e8 + 0.6, 2.0e8 + 0.7},
};

TEST(ReductionBound, EveryOrderAndGroupingIsPossible) {
  for (const std::vector<double>& parts : fixtures) {
    const std::set<double> sums = every_reduction(parts);
    EXPECT_GT(sums.size(), 1u) << "a fixture whose orders all agree tests nothing";
    for (double sum : sums) {
      const reduction_distance d = distance_from_reduction(sum, parts);
      EXPECT_TRUE(d.possible()) << std::hexfloat << sum << ": " << d.ulps << " > " << d.allowed;
    }
  }
}

TEST(ReductionBound, ValuesFurtherOffAreNot) {
  // A possible value is at most (n - 1) / 2 ulps from the exact sum, so n ulps further is beyond.
  for (const std::vector<double>& parts : fixtures) {
    const int n = static_cast<int>(parts.size());
    for (double sum : every_reduction(parts)) {
      for (const int away : {n, -n}) {
        const double wrong = ulps_away(sum, away);
        EXPECT_FALSE(distance_from_reduction(wrong, parts).possible())
            << std::hexfloat << wrong << " (" << away << " ulps from " << sum << ")";
      }
    }
  }
}

TEST(ReductionBound, OneOrTwoPartsAllowOnlyTheirBits) {
  const double part = 314159265.358979;
  EXPECT_TRUE(distance_from_reduction(part, std::vector{part}).possible());
  for (const int away : {1, -1}) {
    EXPECT_FALSE(distance_from_reduction(ulps_away(part, away), std::vector{part}).possible());
  }
  const std::vector<double> two = {314159265.358979, 271828182.845904};
  const double sum = two[0] + two[1];
  EXPECT_TRUE(distance_from_reduction(sum, two).possible());
  for (const int away : {1, -1}) {
    EXPECT_FALSE(distance_from_reduction(ulps_away(sum, away), two).possible());
  }
}

TEST(ReductionBound, NoNumberIsNoSum) {
  const std::vector<double> parts = fixtures[0];
  for (const double wrong :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0}) {
    EXPECT_FALSE(distance_from_reduction(wrong, parts).possible()) << wrong;
  }
}

}  // namespace
}  // namespace pibench::bench
