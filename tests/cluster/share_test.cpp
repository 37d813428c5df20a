// The shares of the plan: contiguous, covering it exactly once in rank order, balanced by the
// terms of their pieces, and empty where there is too little to share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cluster/share.h"
#include "sum/exact_sum.h"
#include "sum/runs/run_plan.h"
#include "sum/terms/plan.h"

namespace pibench {
namespace {

std::int64_t piece_terms(const std::vector<plan_item>& plan, std::size_t first, std::size_t last) {
  std::int64_t terms = 0;
  for (std::size_t k = first; k < last; ++k) {
    if (plan[k].is_piece()) terms += plan[k].end - plan[k].begin;
  }
  return terms;
}

// The properties every rank relies on, for any plan: its bounds, the balance of the pieces and the
// term ranges the details print.
void expect_fair_shares(const std::vector<plan_item>& plan, int ranks) {
  const std::vector<std::size_t> bounds = share_bounds(plan, ranks);
  ASSERT_EQ(bounds.size(), static_cast<std::size_t>(ranks) + 1);
  EXPECT_EQ(bounds.front(), 0u);
  EXPECT_EQ(bounds.back(), plan.size());
  ASSERT_TRUE(std::is_sorted(bounds.begin(), bounds.end()));

  std::int64_t longest = 0;
  for (const plan_item& item : plan) {
    if (item.is_piece()) longest = std::max(longest, item.end - item.begin);
  }
  // Doubles hold these sums exactly enough: the bound has a whole piece to spare.
  const double fair = static_cast<double>(piece_terms(plan, 0, plan.size())) / ranks;
  std::int64_t next_term = plan.empty() ? 0 : plan.front().begin;
  for (int r = 0; r < ranks; ++r) {
    const std::size_t first = bounds[static_cast<std::size_t>(r)];
    const std::size_t last = bounds[static_cast<std::size_t>(r) + 1];
    const double mine = static_cast<double>(piece_terms(plan, first, last));
    EXPECT_LE(std::fabs(mine - fair), static_cast<double>(longest)) << "rank " << r;
    const term_range terms = terms_of(plan, first, last);
    if (terms.empty()) continue;
    EXPECT_EQ(terms.first, next_term) << "rank " << r;
    next_term = terms.last + 1;
  }
  if (!plan.empty()) {
    EXPECT_EQ(next_term, plan.back().end);
  }
}

struct share_case {
  std::int64_t intervals;
  int ranks;
};

void PrintTo(const share_case& c, std::ostream* out) {
  *out << c.intervals << " intervals on " << c.ranks << " ranks";
}

class ShareBounds : public ::testing::TestWithParam<share_case> {};

TEST_P(ShareBounds, CoverThePlanOnceInOrderWithBalancedPieces) {
  const auto [n, ranks] = GetParam();
  expect_fair_shares(make_plan(n, estimate_crossings(n, interval_width(n))), ranks);
}

// From no pieces at all, through fewer pieces than ranks, to the full sum on many ranks.
INSTANTIATE_TEST_SUITE_P(Plans, ShareBounds,
                         ::testing::Values(share_case{1, 4}, share_case{1000, 3},
                                           share_case{1'000'003, 1}, share_case{1'000'003, 2},
                                           share_case{1'000'003, 3}, share_case{1'000'003, 7},
                                           share_case{10'000'000, 1000},
                                           share_case{1'000'000'000, 4},
                                           share_case{1'000'000'000, 64}),
                         [](const auto& c) {
                           return std::to_string(c.param.intervals) + "_intervals_on_" +
                                  std::to_string(c.param.ranks) + "_ranks";
                         });

TEST(ShareBounds, APlanWithoutPiecesStaysOnRankZero) {
  const std::vector<plan_item> plan = make_plan(1, estimate_crossings(1, interval_width(1)));
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(share_bounds(plan, 4), (std::vector<std::size_t>{0, 1, 1, 1, 1}));
}

TEST(ShareBounds, FewerPiecesThanRanksLeaveTheRestEmpty) {
  const std::vector<plan_item> plan = {
      {0, 10, plan_item::no_binade}, {10, 20, 3}, {20, 30, plan_item::no_binade}, {30, 40, 4}};
  // Rank 0 keeps the first piece and the one-by-one items up to the second, which goes to the
  // last rank whose fair start it has reached; ranks 1 and 3 have nothing.
  EXPECT_EQ(share_bounds(plan, 4), (std::vector<std::size_t>{0, 3, 3, 4, 4}));
  expect_fair_shares(plan, 4);
}

TEST(ShareBounds, HugeCountsOnManyRanksDoNotOverflow) {
  // 2^52 terms in 4096 pieces: the fair starts, terms times rank over ranks, need more than 64
  // bits if computed plainly.
  std::vector<plan_item> plan;
  const std::int64_t length = std::int64_t{1} << 40;
  for (std::int64_t k = 0; k < 4096; ++k) plan.push_back({k * length, (k + 1) * length, 50});
  expect_fair_shares(plan, 3000);
  expect_fair_shares(plan, 4096);
}

TEST(ItemShareBounds, BalanceTheRunsPlanByWeight) {
  const std::int64_t n = 1'000'000'000;
  const std::vector<run_item> items =
      make_run_plan(n, interval_width(n), estimate_crossings(n, interval_width(n)));
  std::int64_t total = 0, heaviest = 0;
  for (const run_item& item : items) {
    total += item.weight;
    heaviest = std::max(heaviest, item.weight);
  }
  for (int ranks : {1, 2, 3, 16}) {
    const std::vector<std::size_t> bounds = share_bounds(items, ranks);
    ASSERT_EQ(bounds.size(), static_cast<std::size_t>(ranks) + 1);
    EXPECT_EQ(bounds.front(), 0u);
    EXPECT_EQ(bounds.back(), items.size());
    ASSERT_TRUE(std::is_sorted(bounds.begin(), bounds.end()));
    for (int r = 0; r < ranks; ++r) {
      std::int64_t mine = 0;
      for (std::size_t k = bounds[static_cast<std::size_t>(r)];
           k < bounds[static_cast<std::size_t>(r) + 1]; ++k) {
        mine += items[k].weight;
      }
      EXPECT_LE(std::fabs(static_cast<double>(mine) - static_cast<double>(total) / ranks),
                static_cast<double>(heaviest))
          << "rank " << r << " of " << ranks;
    }
  }
  // Fewer items than ranks: the rest are empty.
  const std::vector<run_item> two(items.begin(), items.begin() + 2);
  const std::vector<std::size_t> bounds = share_bounds(two, 4);
  EXPECT_EQ(bounds.front(), 0u);
  EXPECT_EQ(bounds.back(), 2u);
  EXPECT_TRUE(std::is_sorted(bounds.begin(), bounds.end()));
}

struct indices_case {
  std::size_t first, last;
  std::int64_t from, to;  // to < from: no indices
};

// A rank's indices from its items' run sums: the first start to the last end, whatever their
// order (the items of neighbouring binades overlap), empty sums left out.
TEST(RunSumTerms, ReachFromTheFirstStartToTheLastEnd) {
  const auto summed = [](std::int64_t begin, std::int64_t end) {
    run_sum s;
    s.begin = begin;
    s.end = end;
    return s;
  };
  const std::vector<run_sum> sums = {summed(0, 10),  summed(10, 10), summed(30, 40),
                                     summed(25, 32), summed(50, 50), summed(7, 3)};
  const indices_case cases[] = {
      {0, 1, 0, 9},    // one run sum
      {0, 3, 0, 39},   // an empty one between
      {2, 4, 25, 39},  // the later item starts first
      {1, 2, 0, -1},   // only an empty one
      {4, 6, 0, -1},   // empty, and one whose end is before its start
      {3, 3, 0, -1},   // no items at all
  };
  for (const indices_case& c : cases) {
    const term_range range = terms_of(std::span<const run_sum>(sums), c.first, c.last);
    if (c.to < c.from) {
      EXPECT_TRUE(range.empty()) << c.first << " to " << c.last;
    } else {
      EXPECT_EQ(range.first, c.from) << c.first << " to " << c.last;
      EXPECT_EQ(range.last, c.to) << c.first << " to " << c.last;
    }
  }
}

// A run sum cut to where its binade lies by the exact crossings: binade 3 from the term after
// crossings[0] to crossings[1], binade 4 to crossings[2], binade 5, the last one reached, to n.
TEST(RunSumTerms, AreCutToTheirBinadesStretch) {
  const std::vector<std::int64_t> crossings = {4, 9, 20};
  const std::int64_t n = 50;
  struct cut_case {
    int binade;
    std::int64_t begin, end;  // the run sum's
    std::int64_t from, to;    // its indices after the cut, [from, to); to <= from: none
  };
  const cut_case cases[] = {
      {3, 0, 50, 5, 10},    // every index, as an item of levels at 2^52 holds them
      {3, 6, 8, 6, 8},      // inside
      {3, 8, 30, 8, 10},    // past the top
      {4, 0, 12, 10, 12},   // from before the bottom
      {4, 21, 30, 0, 0},    // wholly beyond
      {5, 15, 50, 21, 50},  // the last binade, up to n
      {6, 0, 50, 0, 0},     // a binade the sum never reaches
      {4, 11, 11, 0, 0},    // empty to begin with
  };
  for (const cut_case& c : cases) {
    run_sum sum;
    sum.begin = c.begin;
    sum.end = c.end;
    sum.units = 7;
    const run_sum cut = within_stretch(sum, c.binade, crossings, n);
    const std::string where = "binade " + std::to_string(c.binade) + ", [" +
                              std::to_string(c.begin) + ", " + std::to_string(c.end) + ")";
    EXPECT_EQ(cut.units, 7) << where;
    if (c.to <= c.from) {
      EXPECT_GE(cut.begin, cut.end) << where;
    } else {
      EXPECT_EQ(cut.begin, c.from) << where;
      EXPECT_EQ(cut.end, c.to) << where;
    }
  }
}

}  // namespace
}  // namespace pibench
