// The whole ordered sum in pieces against a plain strict loop, bit for bit: for a table of interval
// counts, for every team size, with crossing estimates that are wrong, and with pieces that must be
// added one by one. The longest cases take a few seconds; they run as one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "sum/exact_sum.h"
#include "sum/terms/ordered_pass.h"
#include "sum/terms/plan.h"
#include "sum/terms/team_sum.h"
#include "tests/bits.h"
#include "tests/recorded_sums.h"
#include "tests/sum/strict_loop.h"
#include "tests/team_threads.h"

namespace pibench {
namespace {

using testing::hex;
using testing::hex_bits;
using testing::plain_strict_loop;

// The team's piece sums of a plan of the test's choosing.
std::vector<piece_result> pieces_of(const std::vector<plan_item>& plan, double width) {
  std::vector<piece_result> results(plan.size());
  sum_pieces(plan, results, width);
  return results;
}

// The library's steps with a plan of the test's choosing.
ordered_sum sum_with_plan(std::int64_t n, const std::vector<plan_item>& plan) {
  const double width = interval_width(n);
  return ordered_pass(plan, pieces_of(plan, width), width);
}

std::int64_t one_by_one_items(const std::vector<plan_item>& plan) {
  std::int64_t terms = 0;
  for (const plan_item& s : plan) terms += s.is_piece() ? 0 : s.end - s.begin;
  return terms;
}

class IntervalCounts : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(IntervalCounts, EqualTheStrictLoop) {
  const std::int64_t n = GetParam();
  EXPECT_EQ(hex_bits(exact_sum(sum_method::terms, n, interval_width(n)).result.sum),
            hex_bits(plain_strict_loop(n)));
}

INSTANTIATE_TEST_SUITE_P(Table, IntervalCounts,
                         ::testing::Values(1, 2, 3, 5, 7, 11, 13, 4096, 4099, 65'537, 1'000'003,
                                           9'999'991, 10'000'000, 10'000'019),
                         [](const auto& n) { return std::to_string(n.param); });

TEST(ExactSum, ABillionGivesTheRecordedSumOnEveryTeam) {
  const int processors = available_processors();
  for (int team : {1, 2, 3, 4, processors}) {
    testing::set_team_threads(team);
    const sum_outcome run =
        exact_sum(sum_method::terms, 1'000'000'000, interval_width(1'000'000'000));
    EXPECT_EQ(run.threads, team) << "the runtime granted " << run.threads << " of " << team
                                 << " threads";
    EXPECT_EQ(hex_bits(run.result.sum), hex(testing::recorded_sum)) << "team of " << team;
  }
}

TEST(ExactSum, AboveTwoToThe31EqualsTheStrictLoop) {
  const std::int64_t n = (std::int64_t{1} << 31) + 11;
  EXPECT_EQ(hex_bits(exact_sum(sum_method::terms, n, interval_width(n)).result.sum),
            hex_bits(plain_strict_loop(n)));
}

TEST(ExactSum, WithTheEstimateOnlyPiecesHoldingATieAreAddedOneByOne) {
  const std::int64_t n = 10'000'000;
  const double width = interval_width(n);
  const auto plan = make_plan(n, estimate_crossings(n, width));
  const std::vector<piece_result> results = pieces_of(plan, width);
  std::int64_t tie_terms = 0;
  for (std::size_t k = 0; k < plan.size(); ++k) {
    if (plan[k].is_piece() && results[k].tie) tie_terms += plan[k].end - plan[k].begin;
  }
  EXPECT_GT(tie_terms, 0) << "this run holds ties";
  const ordered_sum sum = ordered_pass(plan, results, width);
  EXPECT_EQ(sum.added_singly, one_by_one_items(plan) + tie_terms);
  EXPECT_EQ(hex_bits(sum.sum), hex_bits(plain_strict_loop(n)));
}

struct wrong_estimate {
  const char* name;
  std::vector<std::int64_t> (*crossings)(std::vector<std::int64_t>);
};

void PrintTo(const wrong_estimate& e, std::ostream* out) { *out << e.name; }

class WrongEstimate : public ::testing::TestWithParam<wrong_estimate> {};

TEST_P(WrongEstimate, CostsTimeNeverABit) {
  const std::int64_t n = 10'000'000;
  const auto good = estimate_crossings(n, interval_width(n));
  const ordered_sum right = sum_with_plan(n, make_plan(n, good));
  const auto plan = make_plan(n, GetParam().crossings(good));
  const ordered_sum sum = sum_with_plan(n, plan);
  EXPECT_EQ(hex_bits(sum.sum), hex_bits(plain_strict_loop(n)));
  // Pieces failed their check and were added one by one instead.
  EXPECT_GT(sum.added_singly - one_by_one_items(plan), right.added_singly - one_by_one_items(plan));
}

INSTANTIATE_TEST_SUITE_P(Estimates, WrongEstimate,
                         ::testing::Values(wrong_estimate{"far_too_late",
                                                          [](std::vector<std::int64_t> c) {
                                                            for (auto& at : c) at += 200'000;
                                                            return c;
                                                          }},
                                           wrong_estimate{"twice_too_late",
                                                          [](std::vector<std::int64_t> c) {
                                                            for (auto& at : c) at *= 2;
                                                            return c;
                                                          }},
                                           wrong_estimate{"far_too_early",
                                                          [](std::vector<std::int64_t> c) {
                                                            for (auto& at : c)
                                                              at = at > 300'000 ? at - 300'000 : 0;
                                                            return c;
                                                          }},
                                           wrong_estimate{"one_binade_off",
                                                          [](std::vector<std::int64_t> c) {
                                                            c.erase(c.begin());
                                                            return c;
                                                          }},
                                           wrong_estimate{"none_at_all",
                                                          [](std::vector<std::int64_t>) {
                                                            return std::vector<std::int64_t>(60, 0);
                                                          }}),
                         [](const auto& c) { return std::string(c.param.name); });

// An estimate a million terms off each crossing (a test's hook into the plan: the programs cut it
// around sum/plan_crossings.h's): every piece it misplaces fails its check and is summed again one
// by one, those between each estimated crossing and the exact one, and no others but the pieces
// holding a tie. By terms every term is evaluated once and those summed again once more.
TEST(ExactSum, AnEstimateOffByAMillionCostsOnlyThePiecesItMisplaces) {
  testing::set_team_threads(2);
  const std::int64_t n = 1'000'000'000;
  const double width = interval_width(n);
  const sum_outcome right = exact_sum(sum_method::terms, n, width);
  ASSERT_EQ(hex_bits(right.result.sum), hex(testing::recorded_sum));
  const std::int64_t piece = piece_length(n, {});
  for (const std::int64_t shift : {-1'000'000, 1'000'000}) {
    std::vector<std::int64_t> crossings = estimate_crossings(n, width);
    for (std::int64_t& c : crossings) c = std::clamp<std::int64_t>(c + shift, 0, n);
    const ordered_sum sum = exact_sum_around(sum_method::terms, n, width, crossings).result;
    const std::int64_t most =
        static_cast<std::int64_t>(crossings.size()) * (std::abs(shift) + 2 * piece) +
        2 * right.result.summed_again;
    std::printf("crossings moved by %lld: %lld terms summed again, at most %lld\n",
                static_cast<long long>(shift), static_cast<long long>(sum.summed_again),
                static_cast<long long>(most));
    EXPECT_EQ(hex_bits(sum.sum), hex(testing::recorded_sum)) << shift;
    EXPECT_EQ(sum.evaluated, n + sum.summed_again) << shift;
    EXPECT_GT(sum.summed_again, 10 * right.result.summed_again) << shift;
    EXPECT_LE(sum.summed_again, most) << shift;
  }
}

TEST(OrderedPass, PiecesWithoutWindowsFailTheirCheckAtEachCrossing) {
  // Pieces that straddle a power of two must fall back, whatever their flags say.
  const std::int64_t n = 1'000'003;
  const auto plan = make_plan(n, estimate_crossings(n, interval_width(n)), {0, 1000});
  const ordered_sum sum = sum_with_plan(n, plan);
  EXPECT_EQ(hex_bits(sum.sum), hex_bits(plain_strict_loop(n)));
  EXPECT_GE(sum.added_singly, 1000) << "a piece holding a crossing was added whole";
}

TEST(OrderedPass, APieceFlaggedAsHoldingATieIsAddedOneByOne) {
  const std::int64_t n = 1'000'003;
  const double width = interval_width(n);
  const auto plan = make_plan(n, estimate_crossings(n, width));
  std::vector<piece_result> results = pieces_of(plan, width);
  const ordered_sum before = ordered_pass(plan, results, width);
  std::int64_t flagged = 0;
  for (std::size_t k = 0; k < plan.size(); k += 5) {
    if (plan[k].is_piece() && !results[k].tie) {
      results[k].tie = true;
      // A wrong sum as well: it must not be used.
      results[k].sum += 1024.0;
      flagged += plan[k].end - plan[k].begin;
    }
  }
  ASSERT_GT(flagged, 0);
  const ordered_sum after = ordered_pass(plan, results, width);
  EXPECT_EQ(hex_bits(after.sum), hex_bits(before.sum));
  EXPECT_EQ(after.added_singly, before.added_singly + flagged);
}

}  // namespace
}  // namespace pibench
