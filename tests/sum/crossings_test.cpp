// Where the running sum passes each power of two: the crossings the runs method's walk finds
// against a plain strict loop that watches for them, the estimate against its proven bound at the
// counts where it drifts past the terms plan's guard, and which of the two a plan is cut around.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sum/base/binade.h"
#include "sum/base/crossings.h"
#include "sum/base/strict_sum.h"
#include "sum/plan_crossings.h"
#include "tests/seeded_random.h"

namespace pibench {
namespace {

// The index of each term whose addition brings the sum to the next power of two from 8 on, by a
// strict loop written apart from the library.
std::vector<std::int64_t> strict_loop_crossings(std::int64_t n) {
  const double width = 1.0 / static_cast<double>(n);
  std::vector<std::int64_t> crossings;
  double next = 8.0;
  double sum = 0.0;
  for (std::int64_t i = 0; i < n; ++i) {
    const double x = (static_cast<double>(i) + 0.5) * width;
    sum = sum + 4.0 / (1.0 + x * x);
    if (sum >= next) {
      crossings.push_back(i);
      next *= 2.0;
    }
  }
  return crossings;
}

void expect_walked_as_the_strict_loop(std::int64_t n) {
  EXPECT_EQ(walked_crossings(n, interval_width(n)), strict_loop_crossings(n)) << n << " intervals";
}

class WalkedCrossings : public ::testing::TestWithParam<std::int64_t> {};

// Small counts (no crossing, one, a few), counts whose sum ends just past a power of two or just
// short of one (2^22 / pi and 2^24 / pi, where the last crossing is the last term or none), and
// counts whose stretches the walk sums by runs.
TEST_P(WalkedCrossings, AreTheStrictLoopsOwn) { expect_walked_as_the_strict_loop(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Counts, WalkedCrossings,
                         ::testing::Values(1, 2, 3, 4, 7, 1000, 65'537, 1'000'003, 1'335'088,
                                           1'335'089, 5'340'353, 5'340'354, 9'999'991, 146'535'350,
                                           251'658'240),
                         [](const auto& n) { return std::to_string(n.param); });

TEST(WalkedCrossings, AtSeededRandomCountsAreTheStrictLoopsOwn) {
  auto random = testing::seeded_generator("walked crossings");
  for (int draw = 0; draw < 4; ++draw) {
    const std::int64_t n = testing::uniform(random, 2, 4'000'000);
    std::printf("%lld intervals\n", static_cast<long long>(n));
    expect_walked_as_the_strict_loop(n);
  }
  // One whose stretches go by runs.
  const std::int64_t n = testing::uniform(random, 150'000'000, 200'000'000);
  std::printf("%lld intervals\n", static_cast<long long>(n));
  expect_walked_as_the_strict_loop(n);
}

// The largest distance between estimated and exact crossings, where both lists have the crossing.
std::int64_t largest_miss(const std::vector<std::int64_t>& estimate,
                          const std::vector<std::int64_t>& exact) {
  std::int64_t most = 0;
  for (std::size_t k = 0; k < std::min(estimate.size(), exact.size()); ++k) {
    most = std::max<std::int64_t>(most, std::llabs(estimate[k] - exact[k]));
  }
  return most;
}

struct drift_case {
  std::int64_t n;
  bool past_the_guard;  // whether the estimate misses some crossing by more than the guard
};

class EstimateDrift : public ::testing::TestWithParam<drift_case> {};

// The walk's crossings stand for the strict loop's here (the test above), at counts no loop could
// run: the estimate stays within its bound of each, it misses by more than the guard from 2 * 10^12
// on, and there the plan is cut around the walked crossings.
TEST_P(EstimateDrift, StaysWithinItsBound) {
  const std::int64_t n = GetParam().n;
  const double width = interval_width(n);
  const std::vector<std::int64_t> estimate = estimate_crossings(n, width);
  const std::vector<std::int64_t> exact = walked_crossings(n, width);
  const double bound = estimate_error_bound(n);
  std::printf("%lld intervals: %zu crossings, the estimate misses by up to %lld, bound %.0f\n",
              static_cast<long long>(n), exact.size(),
              static_cast<long long>(largest_miss(estimate, exact)), bound);
  EXPECT_LE(static_cast<double>(largest_miss(estimate, exact)), bound);
  // The estimate's list ends where its atan puts the whole sum: one crossing more or less only
  // within the bound of the end.
  ASSERT_LE(std::max(estimate.size(), exact.size()) - std::min(estimate.size(), exact.size()), 1U);
  if (estimate.size() != exact.size()) {
    const auto& longer = estimate.size() > exact.size() ? estimate : exact;
    EXPECT_LE(static_cast<double>(n - longer.back()), bound + 1.0);
  }
  EXPECT_EQ(largest_miss(estimate, exact) > crossing_guard, GetParam().past_the_guard);
  EXPECT_FALSE(estimate_within_guard(n));
  EXPECT_EQ(plan_crossings(sum_method::terms, n, width), exact);
  EXPECT_EQ(plan_crossings(sum_method::runs, n, width), estimate);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, EstimateDrift,
    ::testing::Values(drift_case{10'000'000'000, false}, drift_case{1'000'000'000'000, false},
                      drift_case{2'000'000'000'000, true}, drift_case{10'000'000'000'000, true},
                      drift_case{100'000'000'000'000, true}, drift_case{max_intervals, true}),
    [](const auto& c) { return std::to_string(c.param.n); });

TEST(EstimateBound, KeepsTheEstimateWithinTheGuardUpToAboutSixBillion) {
  // Where the bound still trusts the estimate, and where it stops: 6070537408 is the last count.
  for (const std::int64_t n :
       std::vector<std::int64_t>{1, 1'000, 1'000'000'000, 6'000'000'000, 6'070'537'408}) {
    EXPECT_TRUE(estimate_within_guard(n)) << n;
    const double width = interval_width(n);
    EXPECT_EQ(plan_crossings(sum_method::terms, n, width), estimate_crossings(n, width)) << n;
  }
  for (const std::int64_t n :
       std::vector<std::int64_t>{6'070'537'409, 10'000'000'000, max_intervals}) {
    EXPECT_FALSE(estimate_within_guard(n)) << n;
  }
  // The bound grows with the count: never less at a larger one.
  for (std::int64_t n = 1; n < max_intervals / 3; n = n * 3 + 1) {
    EXPECT_LE(estimate_error_bound(n), estimate_error_bound(n * 3 + 1)) << n;
  }
}

TEST(EstimateBound, HoldsAtTheLastCountItTrusts) {
  // The count where it is closest to letting a piece or a join fall outside its binade.
  const std::int64_t n = 6'070'537'408;
  const double width = interval_width(n);
  const std::vector<std::int64_t> exact = walked_crossings(n, width);
  const std::vector<std::int64_t> estimate = estimate_crossings(n, width);
  ASSERT_EQ(estimate.size(), exact.size());
  EXPECT_LE(largest_miss(estimate, exact), crossing_guard - 2);
}

}  // namespace
}  // namespace pibench
