// What rank 0 gathers and walks: each rank's share summed, its results joined by binade, the
// joins of every rank in rank order, and the method's ordered step over them. Ranks are played one
// after another in this process, so the test needs no launcher (gather_transport.cpp sends real
// joins between real ranks). The bits must be the strict loop's, with no more terms added one by
// one than one process adds, and the joins must be few: by either method, on 1 to 7 ranks whose
// borders fall where joining is hardest (at the items next to a crossing, at the results that hold
// a tie, where the binade changes), for a table of counts and seeded random ones, and with an
// estimate of the crossings that is wrong, which costs time but never a bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cluster/gather.h"
#include "cluster/share.h"
#include "sum/base/crossings.h"
#include "sum/base/strict_sum.h"
#include "sum/exact_sum.h"
#include "sum/method_plan.h"
#include "tests/bits.h"
#include "tests/recorded_sums.h"
#include "tests/sum/strict_loop.h"
#include "tests/team_threads.h"

namespace pibench {
namespace {

using testing::hex;
using testing::hex_bits;

struct played_sum {
  ordered_sum sum;
  std::size_t joins = 0;
  std::size_t alone = 0;  // results that may not join any other
};

bool alone(const plan_item& item, const piece_result& result,
           const std::vector<std::int64_t>& crossings, std::int64_t n) {
  return !item.is_piece() || result.tie ||
         !inside_binade_estimate(item.binade, item.begin, item.end, crossings, n);
}

bool alone(const run_item& item, const run_sum& result, const std::vector<std::int64_t>& crossings,
           std::int64_t n) {
  return !result.ties_kept() || result.out_of_room != 0 ||
         (result.begin < result.end &&
          !inside_binade_estimate(item.binade, result.begin, result.end, crossings, n));
}

// Every rank's share summed and joined, the joins put after each other as the gather does, and
// the ordered step over them.
template <class Plan>
played_sum play(const Plan& plan, const std::vector<std::size_t>& bounds, std::int64_t n,
                double width, const std::vector<std::int64_t>& crossings) {
  using result = typename Plan::result;
  std::vector<typename Plan::joined> gathered;
  played_sum out;
  for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
    const auto share = std::span(plan.items).subspan(bounds[r], bounds[r + 1] - bounds[r]);
    std::vector<result> results(share.size());
    plan.sum(share, results, n, width, {});
    for (std::size_t k = 0; k < share.size(); ++k) {
      if (alone(share[k], results[k], crossings, n)) ++out.alone;
    }
    const auto joins = plan.combine(bounds[r], results, crossings, n);
    gathered.insert(gathered.end(), joins.begin(), joins.end());
  }
  out.joins = gathered.size();
  out.sum = plan.join(gathered, n, width);
  return out;
}

// The items where a rank border is hardest for the joining: those that may not join, and those
// next to them or to a change of binade, by the results of one process.
template <class Plan>
std::vector<std::size_t> hard_borders(const Plan& plan, std::int64_t n, double width,
                                      const std::vector<std::int64_t>& crossings) {
  std::vector<typename Plan::result> results(plan.items.size());
  plan.sum(plan.items, results, n, width, {});
  std::set<std::size_t> borders;
  for (std::size_t k = 0; k < plan.items.size(); ++k) {
    const bool changes = k > 0 && plan.items[k].binade != plan.items[k - 1].binade;
    if (changes || alone(plan.items[k], results[k], crossings, n)) {
      for (std::size_t at : {k, k + 1}) borders.insert(std::min(at, plan.items.size()));
    }
  }
  return {borders.begin(), borders.end()};
}

// R shares whose R - 1 inner borders are spread over the hard ones (the shares' sizes then vary
// widely, empty ones among them where two fall together), or random where `random` is given.
std::vector<std::size_t> borders_for(int ranks, const std::vector<std::size_t>& hard,
                                     std::size_t items, std::mt19937_64* random) {
  std::vector<std::size_t> bounds = {0};
  for (int j = 1; j < ranks; ++j) {
    if (random != nullptr) {
      bounds.push_back(std::uniform_int_distribution<std::size_t>(0, items)(*random));
    } else if (!hard.empty()) {
      bounds.push_back(
          hard[hard.size() * static_cast<std::size_t>(j) / static_cast<std::size_t>(ranks)]);
    } else {
      bounds.push_back(items * static_cast<std::size_t>(j) / static_cast<std::size_t>(ranks));
    }
  }
  bounds.push_back(items);
  std::sort(bounds.begin(), bounds.end());
  return bounds;
}

int binades_of(std::int64_t n, double width) {
  return static_cast<int>(estimate_crossings(n, width).size()) + 1;
}

// On 1 to 7 ranks with borders at the hard items, and once with each rank count's own balanced
// shares: the strict bits, the terms one process adds one by one, and few joins.
template <class Plan>
void expect_exact_on_ranks(const Plan& plan, std::int64_t n, sum_method method,
                           std::mt19937_64* random = nullptr) {
  const double width = interval_width(n);
  const std::vector<std::int64_t> crossings = estimate_crossings(n, width);
  const std::string strict = hex_bits(testing::plain_strict_loop(n));
  const ordered_sum alone_sum = exact_sum(method, n, width).result;
  const std::vector<std::size_t> hard = hard_borders(plan, n, width, crossings);
  for (int ranks = 1; ranks <= 7; ++ranks) {
    for (const bool balanced : {false, true}) {
      const std::vector<std::size_t> bounds =
          balanced ? share_bounds(std::span(plan.items), ranks)
                   : borders_for(ranks, hard, plan.items.size(), random);
      const played_sum got = play(plan, bounds, n, width, crossings);
      std::ostringstream out;
      out << "n = " << n << " on " << ranks << " ranks, borders";
      for (std::size_t b : bounds) out << ' ' << b;
      const std::string where = out.str();
      EXPECT_EQ(hex_bits(got.sum.sum), strict) << where;
      EXPECT_EQ(got.sum.added_singly, alone_sum.added_singly) << where;
      EXPECT_EQ(got.sum.evaluated, alone_sum.evaluated) << where;
      // A join ends at a rank border, a change of binade, or a result that stays alone.
      EXPECT_LE(got.joins, 2 * got.alone + static_cast<std::size_t>(ranks + binades_of(n, width)))
          << where << ": " << got.joins << " joins for " << plan.items.size() << " items";
    }
  }
}

void expect_exact_on_ranks(std::int64_t n, sum_method method, std::mt19937_64* random = nullptr) {
  // Each rank played here sums its share on a team of two, as a rank of a node shared with others
  // would; no team changes a result's bits.
  testing::set_team_threads(2);
  const double width = interval_width(n);
  with_method_plan(method, n, width, estimate_crossings(n, width),
                   [&](const auto& plan) { expect_exact_on_ranks(plan, n, method, random); });
}

class TermsGathered : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(TermsGathered, IsTheStrictSumOnOneToSevenRanks) {
  expect_exact_on_ranks(GetParam(), sum_method::terms);
}

INSTANTIATE_TEST_SUITE_P(Table, TermsGathered,
                         ::testing::Values(1, 2, 1000, 65'536, 1'000'003, 3'000'017, 10'000'019),
                         [](const auto& n) { return std::to_string(n.param); });

// Counts whose ties the runs method rounds in its walk (tests/sum/runs_sum_test.cpp says which):
// a piece holding a tie, 234881024 with four ties in a row, 251658240 with 46.
class RunsGathered : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(RunsGathered, IsTheStrictSumOnOneToSevenRanks) {
  const std::int64_t n = GetParam();
  ASSERT_TRUE(has_runs(n, interval_width(n), estimate_crossings(n, interval_width(n))));
  expect_exact_on_ranks(n, sum_method::runs);
}

INSTANTIATE_TEST_SUITE_P(Table, RunsGathered,
                         ::testing::Values(146'535'350, 234'881'024, 251'658'240),
                         [](const auto& n) { return std::to_string(n.param); });

TEST(GatheredSum, RandomCountsAndBordersAreTheStrictSum) {
  const std::uint64_t seed = std::random_device{}();
  std::mt19937_64 random(seed);
  const std::int64_t terms_n =
      std::uniform_int_distribution<std::int64_t>(10'000, 3'000'000)(random);
  const std::int64_t runs_n =
      std::uniform_int_distribution<std::int64_t>(150'000'000, 260'000'000)(random);
  std::printf("seed %llu: %lld intervals by terms, %lld by runs\n",
              static_cast<unsigned long long>(seed), static_cast<long long>(terms_n),
              static_cast<long long>(runs_n));
  expect_exact_on_ranks(terms_n, sum_method::terms, &random);
  expect_exact_on_ranks(runs_n, sum_method::runs, &random);
}

// A wrong estimate puts joined results across a real crossing: they fail the ordered step's check
// and are taken apart there. Both the plan and the joining are given the same wrong crossings, as
// every rank of a job would be.
TEST(GatheredSum, AWrongEstimateCostsNoBit) {
  testing::set_team_threads(2);
  for (const std::int64_t shift : {-30'000, 30'000}) {
    for (const auto& count :
         {std::pair{3'000'017, sum_method::terms}, std::pair{146'535'350, sum_method::runs}}) {
      // Named, not bound: Clang 14 lets no lambda capture a structured binding.
      const std::int64_t n = count.first;
      const sum_method method = count.second;
      const double width = interval_width(n);
      std::vector<std::int64_t> crossings = estimate_crossings(n, width);
      for (std::int64_t& c : crossings) c = std::clamp<std::int64_t>(c + shift, 0, n);
      const std::string strict = hex_bits(testing::plain_strict_loop(n));
      with_method_plan(method, n, width, crossings, [&](const auto& plan) {
        for (int ranks : {1, 3}) {
          const auto bounds = share_bounds(std::span(plan.items), ranks);
          EXPECT_EQ(hex_bits(play(plan, bounds, n, width, crossings).sum.sum), strict)
              << n << " intervals, crossings moved by " << shift << ", " << ranks << " ranks";
        }
      });
    }
  }
}

// An estimate a million terms off each crossing (a test's hook: the programs cut the plan around
// sum/plan_crossings.h's) puts joins across real crossings on every rank count. Each fails the
// ordered step's check and is taken apart from the end that holds the crossing, so only pieces
// near a crossing are summed again: by the bound sum/terms/ordered_pass.cpp states, per failed
// join at most three times its distance to the crossing and 5 + threads pieces, and a crossing's
// misplaced stretch is split among at most as many joins as there are ranks. The pieces holding
// a tie are summed again whatever the estimate. Summed again whole, a join of a rank's share of
// one binade would cost most of the sum once more.
TEST(GatheredSum, AnEstimateOffByAMillionSumsAgainOnlyNearEachCrossing) {
  const int threads = 2;
  testing::set_team_threads(threads);
  const std::int64_t n = 1'000'000'000;
  const double width = interval_width(n);
  const ordered_sum right = exact_sum(sum_method::terms, n, width).result;
  const std::int64_t piece = piece_length(n, {});
  for (const std::int64_t shift : {-1'000'000, 1'000'000}) {
    std::vector<std::int64_t> crossings = estimate_crossings(n, width);
    for (std::int64_t& c : crossings) c = std::clamp<std::int64_t>(c + shift, 0, n);
    const terms_plan plan{make_plan(n, crossings), true};
    for (int ranks = 1; ranks <= 7; ++ranks) {
      const played_sum got =
          play(plan, share_bounds(std::span(plan.items), ranks), n, width, crossings);
      const std::int64_t most = static_cast<std::int64_t>(crossings.size()) *
                                    (3 * std::abs(shift) + (5 + threads) * ranks * piece) +
                                2 * right.summed_again;
      std::printf("crossings moved by %lld, %d ranks: %lld terms summed again, at most %lld\n",
                  static_cast<long long>(shift), ranks,
                  static_cast<long long>(got.sum.summed_again), static_cast<long long>(most));
      const std::string where = std::to_string(shift) + " on " + std::to_string(ranks) + " ranks";
      EXPECT_EQ(hex_bits(got.sum.sum), hex(testing::recorded_sum)) << where;
      EXPECT_EQ(got.sum.evaluated, n + got.sum.summed_again) << where;
      EXPECT_LE(got.sum.summed_again, most) << where;
    }
  }
}

// Crossings a whole binade off (the first one missing, so that every piece is labelled one binade
// too low): each rank's joins of a binade then sum to about twice its bottom, where a join's sum
// may be rounded, and every piece of such a join is summed again rather than its rest reckoned.
TEST(GatheredSum, CrossingsABinadeOffCostNoBit) {
  testing::set_team_threads(2);
  const std::int64_t n = 3'000'017;
  const double width = interval_width(n);
  std::vector<std::int64_t> crossings = estimate_crossings(n, width);
  crossings.erase(crossings.begin());
  const std::string strict = hex_bits(testing::plain_strict_loop(n));
  const terms_plan plan{make_plan(n, crossings), true};
  for (int ranks = 1; ranks <= 3; ++ranks) {
    const played_sum got =
        play(plan, share_bounds(std::span(plan.items), ranks), n, width, crossings);
    EXPECT_EQ(hex_bits(got.sum.sum), strict) << ranks << " ranks";
    EXPECT_EQ(got.sum.evaluated, n + got.sum.summed_again) << ranks << " ranks";
    EXPECT_GT(got.sum.summed_again, n / 2) << ranks << " ranks";
  }
}

TEST(GatherLayout, RefusesMoreResultsThanIntCountsAddress) {
  const std::size_t most = INT_MAX;
  const std::vector<std::size_t> fits = {0, most / 2, most};
  const gather_layout layout = layout_of(fits);
  EXPECT_EQ(layout.displacements, (std::vector<int>{0, INT_MAX / 2}));
  EXPECT_EQ(layout.counts, (std::vector<int>{INT_MAX / 2, INT_MAX - INT_MAX / 2}));
  const std::vector<std::size_t> too_many = {0, most / 2, most + 1};
  EXPECT_THROW(layout_of(too_many), std::length_error);
}

}  // namespace
}  // namespace pibench
