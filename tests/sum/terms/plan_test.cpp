// The plan of pieces and one-by-one items: whatever the crossings it is given, it covers [0, n)
// exactly once in order; with the closed-form estimate, the crossings are where the strict sum
// really passes each power of two.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"
#include "sum/terms/plan.h"

namespace pibench {
namespace {

// Every index once, in order, in non-empty items; pieces no longer than the shape allows and never
// below the first split binade; no two one-by-one items side by side.
void expect_covers(const std::vector<plan_item>& plan, std::int64_t n, const plan_shape& shape) {
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(plan.front().begin, 0);
  EXPECT_EQ(plan.back().end, n);
  for (std::size_t k = 0; k < plan.size(); ++k) {
    const plan_item& s = plan[k];
    EXPECT_LT(s.begin, s.end) << "item " << k;
    if (k > 0) {
      EXPECT_EQ(s.begin, plan[k - 1].end) << "item " << k;
      EXPECT_FALSE(!s.is_piece() && !plan[k - 1].is_piece()) << "item " << k;
    }
    if (s.is_piece()) {
      EXPECT_GE(s.binade, first_split_binade) << "item " << k;
      EXPECT_LE(s.end - s.begin, piece_length(n, shape)) << "item " << k;
    }
  }
}

struct plan_case {
  const char* name;
  std::int64_t n;
  std::vector<std::int64_t> crossings;  // empty: the estimate
  plan_shape shape;
};

// A case shows as its name in test output.
void PrintTo(const plan_case& c, std::ostream* out) { *out << c.name; }

class PlanCovers : public ::testing::TestWithParam<plan_case> {};

TEST_P(PlanCovers, EveryIndexOnceInOrder) {
  const plan_case& c = GetParam();
  const std::vector<std::int64_t> crossings =
      c.crossings.empty() ? estimate_crossings(c.n, 1.0 / static_cast<double>(c.n)) : c.crossings;
  expect_covers(make_plan(c.n, crossings, c.shape), c.n, c.shape);
}

const std::int64_t big = std::int64_t{1} << 40;

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanCovers,
    ::testing::Values(
        plan_case{"one", 1, {}, {}}, plan_case{"two", 2, {}, {}}, plan_case{"three", 3, {}, {}},
        plan_case{"prime", 1009, {}, {}}, plan_case{"thousands", 4099, {}, {}},
        plan_case{"ten_million", 10'000'000, {}, {}}, plan_case{"billion", 1'000'000'000, {}, {}},
        plan_case{"most_intervals", max_intervals, {}, {}},
        plan_case{"tiny_pieces_no_margin", 100'000, {}, {0, 7}},
        plan_case{"margin_wider_than_the_range", 5000, {}, {1 << 20, 16384}},
        plan_case{"pieces_lengthened_to_bound_their_count", 1'000'000, {}, {4096, 10, 1000}},
        plan_case{"crossings_reversed", 100'000, {90'000, 50'000, 10, 3}, {}},
        plan_case{"crossings_out_of_range", 100'000, {-50, 0, big, -big, big}, {}},
        plan_case{"crossings_beyond_the_end", 1000, {2, 4, 8, 5000, 9000}, {}},
        plan_case{"crossings_all_at_zero", 100'000, {0, 0, 0, 0}, {16, 100}},
        plan_case{"zero_length_pieces_asked_for", 1000, {}, {3, 0, 1 << 20}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Plan, PieceCountIsBounded) {
  const plan_shape shape;
  EXPECT_EQ(piece_length(1'000'000'000, shape), shape.piece_terms);
  const auto plan = make_plan(max_intervals, estimate_crossings(max_intervals, 0x1p-52));
  // The pieces, plus at most one one-by-one item or split piece per crossing.
  EXPECT_LE(plan.size(), static_cast<std::size_t>(shape.max_pieces) + 2 * 60);
}

TEST(Plan, FirstTermsAreAddedOneByOne) {
  const std::int64_t n = 10'000'000;
  const auto plan = make_plan(n, estimate_crossings(n, 1.0 / n));
  ASSERT_FALSE(plan.front().is_piece());
  // The sum reaches 8 after the second term: the first crossing's one-by-one item starts at 0.
  EXPECT_GE(plan.front().end, plan_shape{}.margin);
}

TEST(Plan, ACountThatNeverReachesEightIsAllOneByOne) {
  for (std::int64_t n : {1, 2}) {
    const auto plan = make_plan(n, estimate_crossings(n, 1.0 / static_cast<double>(n)));
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0], (plan_item{0, n, plan_item::no_binade}));
  }
}

TEST(CrossingEstimate, IsWhereTheStrictSumPassesEachPowerOfTwo) {
  // The first index at which the strict sum reaches 2^e, for every e the sum passes.
  const std::int64_t n = 3'000'017;
  const double width = 1.0 / static_cast<double>(n);
  std::vector<std::int64_t> actual;
  double s = 0.0;
  double next = binade_base(first_split_binade);
  for (std::int64_t i = 0; i < n; ++i) {
    s += midpoint_term(i, width);
    while (s >= next) {
      actual.push_back(i);
      next *= 2;
    }
  }
  const auto estimate = estimate_crossings(n, width);
  ASSERT_EQ(estimate.size(), actual.size());
  for (std::size_t k = 0; k < actual.size(); ++k) {
    // Far inside the margin: the closed form is off by rounding only.
    EXPECT_NEAR(static_cast<double>(estimate[k]), static_cast<double>(actual[k]), 4.0)
        << "2^" << first_split_binade + static_cast<int>(k);
  }
}

}  // namespace
}  // namespace pibench
