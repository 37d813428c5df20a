// The runs method against the terms method, bit for bit: a table of interval counts, counts whose
// ties fall where pieces of terms meet items of levels (against a plain strict loop too), seeded
// random ones (the seed and the counts are printed), on teams of 1, 2 and the processor count, and
// 10^10 once; and how little it evaluates. The terms method is itself checked against a plain
// strict loop (exact_sum_test.cpp). One process: the longest cases take seconds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "sum/exact_sum.h"
#include "tests/bits.h"
#include "tests/recorded_sums.h"
#include "tests/sum/strict_loop.h"
#include "tests/team_threads.h"

namespace pibench {
namespace {

using testing::hex;
using testing::hex_bits;

// Runs on each team against terms on the default team.
void expect_runs_equal_terms(std::int64_t n) {
  const double width = interval_width(n);
  testing::set_team_threads(available_processors());
  const std::string terms = hex_bits(exact_sum(sum_method::terms, n, width).result.sum);
  for (int team : {1, 2, available_processors()}) {
    testing::set_team_threads(team);
    EXPECT_EQ(hex_bits(exact_sum(sum_method::runs, n, width).result.sum), terms)
        << "n = " << n << ", team of " << team;
  }
  testing::set_team_threads(available_processors());
}

class RunsEqualTerms : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(RunsEqualTerms, BitForBit) { expect_runs_equal_terms(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, RunsEqualTerms,
                         ::testing::Values(1, 2, 3, 7, 1000, 65'536, 10'000'000, 12'345'677,
                                           100'000'000, 300'000'001, 1'000'000'000, 1'602'068'397,
                                           (std::int64_t{1} << 31) - 3,
                                           (std::int64_t{1} << 31) + 11,
                                           (std::int64_t{1} << 32) + 15),
                         [](const auto& n) { return std::to_string(n.param); });

// Counts whose ties the ordered walk must round where pieces of terms sum the stretch next to
// items of levels: a piece holding a tie, added whole, changes the bits of 146535350 (...1AA4 to
// ...1AA3), 149157983 and 170573243, which random counts find only now and then; 234881024 = 7 2^25
// has four ties in a row, 251658240 = 15 2^24 has 46. Against the plain loop, on every team.
class MixedRangeTies : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(MixedRangeTies, EqualTheStrictLoop) {
  const std::int64_t n = GetParam();
  const std::string strict = hex_bits(testing::plain_strict_loop(n));
  EXPECT_EQ(hex_bits(exact_sum(sum_method::terms, n, interval_width(n)).result.sum), strict)
      << "terms, n = " << n;
  expect_runs_equal_terms(n);
}

INSTANTIATE_TEST_SUITE_P(Table, MixedRangeTies,
                         ::testing::Values(146'535'350, 149'157'983, 170'573'243, 234'881'024,
                                           251'658'240),
                         [](const auto& n) { return std::to_string(n.param); });

TEST(RunsEqualTerms, SeededRandomCounts) {
  const auto seed = static_cast<std::uint32_t>(std::random_device{}());
  std::mt19937_64 generator(seed);
  std::uniform_int_distribution<std::int64_t> count(1, 1'000'000'000);
  std::printf("seed %u:", seed);
  std::vector<std::int64_t> counts;
  for (int k = 0; k < 8; ++k) counts.push_back(count(generator));
  for (std::int64_t n : counts) std::printf(" %lld", static_cast<long long>(n));
  std::printf("\n");
  for (std::int64_t n : counts) expect_runs_equal_terms(n);
}

TEST(RunsEqualTerms, TenToTheTen) { expect_runs_equal_terms(10'000'000'000); }

TEST(RunsEvaluate, FewTerms) {
  const sum_outcome billion =
      exact_sum(sum_method::runs, 1'000'000'000, interval_width(1'000'000'000));
  EXPECT_EQ(hex_bits(billion.result.sum), hex(testing::recorded_sum));
  EXPECT_LT(billion.result.evaluated, 1'000'000'000 / 50);
  const std::int64_t trillion = 1'000'000'000'000;
  const sum_outcome large = exact_sum(sum_method::runs, trillion, interval_width(trillion));
  EXPECT_EQ(hex_bits(large.result.sum), hex(testing::recorded_trillion_sum));
  EXPECT_LT(large.result.evaluated, 1'000'000);
}

}  // namespace
}  // namespace pibench
