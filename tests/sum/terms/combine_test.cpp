// A rank's pieces joined by binade: results in, joins out, on plans of the test's making. Joined
// are only consecutive pieces of one binade, without a tie, well inside the estimate's stretch of
// that binade; everything else travels alone, its tie flag with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sum/base/binade.h"
#include "sum/base/crossings.h"
#include "sum/terms/combine.h"

namespace pibench {
namespace {

constexpr int one_by_one = plan_item::no_binade;

// Binade e is expected from index (e - 2) * 100000 to (e - 1) * 100000 (binade 3 from 100000),
// and the last, binade 21, from 1900000 to n.
constexpr std::int64_t n = 2'500'000;
std::vector<std::int64_t> stretches() {
  std::vector<std::int64_t> crossings;
  for (int e = first_split_binade; e <= 21; ++e) crossings.push_back((e - 2) * 100'000);
  return crossings;
}

struct combine_case {
  const char* name;
  std::vector<plan_item> items;
  std::vector<piece_result> results;
  std::size_t first;  // where the share starts in the plan (the items before it are the test's)
  std::vector<piece_join> joins;
};

void PrintTo(const combine_case& c, std::ostream* out) { *out << c.name; }

class CombinePieces : public ::testing::TestWithParam<combine_case> {};

TEST_P(CombinePieces, JoinsOnlyWhatSurelyAddsAsOne) {
  const combine_case& c = GetParam();
  // The share is the items from c.first on; a plan begins before it.
  std::vector<plan_item> plan(c.first, plan_item{0, 1, one_by_one});
  plan.insert(plan.end(), c.items.begin(), c.items.end());
  EXPECT_EQ(combine_pieces(plan, c.first, c.results, stretches(), n), c.joins);
}

// Binade 20's stretch is [1800000, 1900000), binade 19's [1700000, 1800000).
INSTANTIATE_TEST_SUITE_P(
    Table, CombinePieces,
    ::testing::Values(
        combine_case{
            "one_binade_is_one_join",
            {{1'810'000, 1'820'000, 20}, {1'820'000, 1'830'000, 20}, {1'830'000, 1'840'000, 20}},
            {{0.5, false}, {0.25, false}, {1.0, false}},
            0,
            {{0, 3, 1.75, 0}}},
        combine_case{
            "a_binade_change_starts_a_join",
            {{1'780'000, 1'790'000, 19}, {1'810'000, 1'820'000, 20}, {1'820'000, 1'830'000, 20}},
            {{0.5, false}, {0.25, false}, {1.0, false}},
            0,
            {{0, 1, 0.5, 0}, {1, 3, 1.25, 0}}},
        combine_case{
            "a_tie_travels_alone_and_joins_nothing",
            {{1'810'000, 1'820'000, 20}, {1'820'000, 1'830'000, 20}, {1'830'000, 1'840'000, 20}},
            {{0.5, false}, {0.25, true}, {1.0, false}},
            0,
            {{0, 1, 0.5, 0}, {1, 2, 0.25, 1}, {2, 3, 1.0, 0}}},
        combine_case{"a_first_piece_with_a_tie_stays_alone",
                     {{1'810'000, 1'820'000, 20}, {1'820'000, 1'830'000, 20}},
                     {{0.5, true}, {0.25, false}},
                     0,
                     {{0, 1, 0.5, 1}, {1, 2, 0.25, 0}}},
        combine_case{"a_one_by_one_item_travels_alone",
                     {{1'810'000, 1'820'000, 20},
                      {1'820'000, 1'830'000, one_by_one},
                      {1'830'000, 1'840'000, 20}},
                     {{0.5, false}, {}, {1.0, false}},
                     0,
                     {{0, 1, 0.5, 0}, {1, 2, 0.0, 0}, {2, 3, 1.0, 0}}},
        // Within crossing_guard (4096) terms of the crossing into binade 20 or out of it.
        combine_case{"pieces_near_a_crossing_travel_alone",
                     {{1'802'000, 1'810'000, 20},
                      {1'810'000, 1'820'000, 20},
                      {1'820'000, 1'890'000, 20},
                      {1'890'000, 1'898'000, 20}},
                     {{0.5, false}, {0.25, false}, {1.0, false}, {2.0, false}},
                     0,
                     {{0, 1, 0.5, 0}, {1, 3, 1.25, 0}, {3, 4, 2.0, 0}}},
        combine_case{
            "a_piece_the_estimate_puts_in_another_binade_travels_alone",
            {{1'810'000, 1'820'000, 20}, {1'820'000, 1'830'000, 19}, {1'830'000, 1'840'000, 20}},
            {{0.5, false}, {0.25, false}, {1.0, false}},
            0,
            {{0, 1, 0.5, 0}, {1, 2, 0.25, 0}, {2, 3, 1.0, 0}}},
        // Up to 4096 terms before n, the last binade might still be left.
        combine_case{
            "the_last_binade_reaches_to_the_guard_before_n",
            {{2'000'000, 2'300'000, 21}, {2'300'000, 2'495'904, 21}, {2'495'904, 2'500'000, 21}},
            {{0.5, false}, {0.25, false}, {1.0, false}},
            0,
            {{0, 2, 0.75, 0}, {2, 3, 1.0, 0}}},
        combine_case{"a_share_names_the_plan_s_items",
                     {{1'810'000, 1'820'000, 20}, {1'820'000, 1'830'000, 20}},
                     {{0.5, false}, {0.25, false}},
                     5,
                     {{5, 7, 0.75, 0}}},
        combine_case{"an_empty_share_has_no_joins", {}, {}, 3, {}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(BinadeEstimate, HoldsFromTheGuardPastOneCrossingToTheGuardBeforeTheNext) {
  const std::vector<std::int64_t> crossings = stretches();
  EXPECT_TRUE(inside_binade_estimate(20, 1'804'096, 1'895'904, crossings, n));
  EXPECT_FALSE(inside_binade_estimate(20, 1'804'095, 1'895'904, crossings, n));
  EXPECT_FALSE(inside_binade_estimate(20, 1'804'096, 1'895'905, crossings, n));
  EXPECT_FALSE(inside_binade_estimate(2, 10, 20, crossings, n)) << "below the first split binade";
  EXPECT_FALSE(inside_binade_estimate(22, 2'000'000, 2'100'000, crossings, n))
      << "a binade the estimate never reaches";
  // Crossings out of range, as a plan accepts them, are read within [0, n].
  const std::vector<std::int64_t> wild = {-(std::int64_t{1} << 62), INT64_MAX};
  EXPECT_TRUE(inside_binade_estimate(3, 5000, 10000, wild, n));
  EXPECT_FALSE(inside_binade_estimate(3, 5000, n, wild, n));
}

}  // namespace
}  // namespace pibench
