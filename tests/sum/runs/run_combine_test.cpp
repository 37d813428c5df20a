// A rank's run sums joined by binade: two sums joined must add as the two did one after the
// other, ties rounded against the same running sums, and sums that may not join (apart, lost
// ties, cut short, too many records, too many units) must stay apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "sum/base/binade.h"
#include "sum/runs/run_combine.h"

namespace pibench {
namespace {

// A sum of [begin, end) of `units` with `groups` tie records drawn at random: each record's
// `before` inside the units, the levels those of a binade near 2^40.
run_sum random_sum(std::mt19937_64& random, std::int64_t begin, std::int64_t end, int groups) {
  // The caller keeps `groups` at 4 or fewer here, because each record is written straight into the
  // fixed array `ties` with no check of its capacity.
  run_sum s;
  s.begin = begin;
  s.end = end;
  // Two such sums hold at most 2^41 units and a few tie terms together, far below the 2^53 that
  // the refusal table goes beyond, so a join of them is never refused for its size.
  s.units = std::uniform_int_distribution<std::int64_t>(0, std::int64_t{1} << 40)(random);
  s.evaluated = end - begin;
  for (int g = 0; g < groups; ++g) {
    tie_record& record = s.ties[static_cast<std::size_t>(g)];
    // The draws are independent, so the records of a sum need not lie in rising order of `before`.
    record.before = std::uniform_int_distribution<std::int64_t>(0, s.units)(random);
    record.level = std::uniform_int_distribution<std::int64_t>(1 << 20, 1 << 21)(random);
    record.count = std::uniform_int_distribution<std::int64_t>(1, 3)(random);
    // `tie_terms` has to stay the total of the records' counts: records of 2 and 3 equal terms
    // make 5.
    s.tie_terms += record.count;
  }
  s.tie_groups = groups;
  return s;
}

TEST(JoinRunSums, AddsAsTheTwoSumsOneAfterTheOther) {
  // The seed is fresh on each run and printed, so a failing trial can be repeated by putting the
  // printed value here.
  const std::uint64_t seed = std::random_device{}();
  std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
  std::mt19937_64 random(seed);
  for (int trial = 0; trial < 2000; ++trial) {
    const int a_groups = std::uniform_int_distribution<int>(0, 4)(random);
    // The second sum draws only from the records the first leaves over: with 3 in `a`, `b` gets 0
    // or 1, so the joined sum never needs more than 4.
    const int b_groups = std::uniform_int_distribution<int>(0, 4 - a_groups)(random);
    const run_sum a = random_sum(random, 1000, 5000, a_groups);
    // It starts at 5000, exactly where `a` ends; a start of 5001 is one of the refused cases
    // below.
    const run_sum b = random_sum(random, 5000, 9000, b_groups);
    // A running sum of binade 52, in units: from 2^52 up.
    const std::int64_t units =
        (std::int64_t{1} << 52) + std::uniform_int_distribution<std::int64_t>(0, 1 << 30)(random);
    run_sum joined = a;
    ASSERT_TRUE(join_run_sums(joined, b)) << "seed " << seed << ", trial " << trial;
    // On the right, b's ties meet a running sum that already holds `a`. The joined records must
    // round against that same sum, since whether a tie goes up or down depends on the parity it
    // meets.
    EXPECT_EQ(add_run_sum(units, joined), add_run_sum(add_run_sum(units, a), b))
        << "seed " << seed << ", trial " << trial;
    EXPECT_EQ(joined.begin, a.begin);
    EXPECT_EQ(joined.end, b.end);
    // Only the total of units and tie terms is compared, so a join is free to divide it between
    // the two.
    EXPECT_EQ(joined.units + joined.tie_terms, a.units + a.tie_terms + b.units + b.tie_terms);
    EXPECT_EQ(joined.evaluated, a.evaluated + b.evaluated);
  }
}

TEST(JoinRunSums, AnEmptySumAddsOnlyItsEvaluations) {
  std::mt19937_64 random(7);
  const run_sum a = random_sum(random, 1000, 5000, 2);
  run_sum empty;
  // The empty range lies at 7000, apart from a's end at 5000: adjacency is not asked of a sum
  // without terms, and the joined end must stay 5000.
  empty.begin = 7000;
  empty.end = 7000;
  empty.evaluated = 3;
  run_sum joined = a;
  ASSERT_TRUE(join_run_sums(joined, empty));
  run_sum expected = a;
  expected.evaluated += 3;
  EXPECT_EQ(joined.end, expected.end);
  EXPECT_EQ(joined.units, expected.units);
  EXPECT_EQ(joined.evaluated, expected.evaluated);
  EXPECT_EQ(joined.tie_groups, expected.tie_groups);
  // And an empty sum first takes the next one's start.
  run_sum from_empty = empty;
  ASSERT_TRUE(join_run_sums(from_empty, a));
  EXPECT_EQ(from_empty.begin, a.begin);
  EXPECT_EQ(add_run_sum(std::int64_t{1} << 52, from_empty), add_run_sum(std::int64_t{1} << 52, a));
}

// `spoil` edits in place two sums that would otherwise join, so the refusal comes from what the
// edit changed.
struct apart_case {
  const char* name;
  void (*spoil)(run_sum& a, run_sum& b);
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const apart_case& c, std::ostream* out) { *out << c.name; }

class JoinRefused : public ::testing::TestWithParam<apart_case> {};

TEST_P(JoinRefused, LeavesTheSumAsItWas) {
  std::mt19937_64 random(11);
  run_sum a = random_sum(random, 1000, 5000, 2);
  run_sum b = random_sum(random, 5000, 9000, 2);
  GetParam().spoil(a, b);
  // The copy is taken after the spoiling, so the checks below compare against the spoiled `a`,
  // which a refused join must leave alone.
  run_sum joined = a;
  EXPECT_FALSE(join_run_sums(joined, b));
  EXPECT_EQ(joined.units, a.units);
  EXPECT_EQ(joined.end, a.end);
  EXPECT_EQ(joined.tie_groups, a.tie_groups);
}

// The edits leave the other conditions met where they can: the sum with `out_of_room` set still
// ends at 5000, so a check of adjacency alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinRefused,
    ::testing::Values(
        apart_case{"not_adjacent", [](run_sum&, run_sum& b) { b.begin = 5001; }},
        apart_case{"the_first_lost_its_ties",
                   [](run_sum& a, run_sum&) { a.tie_groups = run_sum::tie_capacity + 1; }},
        apart_case{"the_second_lost_its_ties",
                   [](run_sum&, run_sum& b) { b.tie_groups = run_sum::tie_capacity + 1; }},
        apart_case{"more_records_than_a_sum_holds",
                   [](run_sum& a, run_sum&) {
                     // Three records here and two in `b` make 5, one more than the 4 that still
                     // join above. `tie_terms` grows with the new record, so the sum stays
                     // consistent in itself.
                     a.tie_groups = 3;
                     a.ties[2] = {0, 1 << 20, 1};
                     a.tie_terms += 1;
                   }},
        apart_case{"cut_short_by_its_room", [](run_sum& a, run_sum&) { a.out_of_room = 1; }},
        apart_case{"more_units_than_a_binade",
                   [](run_sum& a, run_sum& b) {
                     a.units = std::int64_t{1} << 52;
                     // The tie terms count towards the limit: with 4 in `a` and 3 in `b`, b.units
                     // is 2^52 - 6 and the total comes to 2^53 + 1.
                     b.units = (std::int64_t{1} << 52) - b.tie_terms - a.tie_terms + 1;
                   }},
        apart_case{"units_that_would_overflow",
                   [](run_sum& a, run_sum& b) {
                     // 2^62 + 2^62 is 2^63, one past the largest int64, so the join has to refuse
                     // without first forming that signed sum.
                     a.units = std::int64_t{1} << 62;
                     b.units = std::int64_t{1} << 62;
                   }}),
    [](const auto& c) { return std::string(c.param.name); });

run_item item_of(int binade, bool by_runs) {
  run_item item;
  item.binade = binade;
  item.by_runs = by_runs;
  return item;
}

// The tie fields keep their defaults, so a test that wants lost ties sets them afterwards.
run_sum plain_sum(std::int64_t begin, std::int64_t end, std::int64_t units) {
  run_sum s;
  s.begin = begin;
  s.end = end;
  s.units = units;
  return s;
}

// Binade 20 is expected over [1800000, 1900000), binade 21 over [1900000, 2500000).
constexpr std::int64_t n = 2'500'000;
std::vector<std::int64_t> stretches() {
  std::vector<std::int64_t> crossings;
  // One start for each binade, in order: 20 gives 18 * 100,000 = 1,800,000 and 21 gives 1,900,000.
  // Binade 21 has no later crossing, so `n` closes it.
  for (int e = first_split_binade; e <= 21; ++e) crossings.push_back((e - 2) * 100'000);
  return crossings;
}

// `items` and `sums` run in parallel: items[k] tells the binade and the way of sums[k], and the
// pairs in `joins` are indices into both.
struct joins_case {
  const char* name;
  std::vector<run_item> items;
  std::vector<run_sum> sums;
  std::vector<std::pair<std::int64_t, std::int64_t>> joins;  // [first, last) of each
};

void PrintTo(const joins_case& c, std::ostream* out) { *out << c.name; }

class CombineRuns : public ::testing::TestWithParam<joins_case> {};

TEST_P(CombineRuns, JoinsOnlyOneBinadeAndOneWayWellInsideItsEstimate) {
  const joins_case& c = GetParam();
  const std::vector<std::int64_t> crossings = stretches();
  const std::vector<run_join> joins = combine_runs(c.items, 0, c.sums, crossings, n);
  std::vector<std::pair<std::int64_t, std::int64_t>> got;
  for (const run_join& join : joins) got.emplace_back(join.first, join.last);
  EXPECT_EQ(got, c.joins);
  // Every joined join holds its items' units.
  for (const run_join& join : joins) {
    // The ranges alone would not show a sum dropped on the way: in the first case the join of {0,
    // 3} must hold 5 + 6 + 7 = 18 units.
    std::int64_t units = 0;
    for (auto k = join.first; k < join.last; ++k)
      units += c.sums[static_cast<std::size_t>(k)].units;
    EXPECT_EQ(join.sum.units, units) << "join from item " << join.first;
  }
}

// In the case near a crossing, the first sum starts at 1,797,000, before binade 20 is expected at
// 1,800,000, and the last spans the crossing at 1,900,000, so both stay alone; the middle two keep
// 10,000 indices from either crossing and join. The empty sum at 1,825,000 touches neither
// neighbour, yet does not part them.
INSTANTIATE_TEST_SUITE_P(
    Table, CombineRuns,
    ::testing::Values(
        joins_case{"one_binade_is_one_join",
                   {item_of(20, true), item_of(20, true), item_of(20, true)},
                   {plain_sum(1'810'000, 1'820'000, 5), plain_sum(1'820'000, 1'830'000, 6),
                    plain_sum(1'830'000, 1'840'000, 7)},
                   {{0, 3}}},
        joins_case{"a_binade_change_starts_a_join",
                   {item_of(20, true), item_of(20, true), item_of(21, true)},
                   {plain_sum(1'810'000, 1'820'000, 5), plain_sum(1'820'000, 1'830'000, 6),
                    plain_sum(1'910'000, 1'920'000, 7)},
                   {{0, 2}, {2, 3}}},
        joins_case{"levels_and_pieces_stay_apart",
                   {item_of(20, true), item_of(20, false), item_of(20, false)},
                   {plain_sum(1'810'000, 1'820'000, 5), plain_sum(1'820'000, 1'830'000, 6),
                    plain_sum(1'830'000, 1'840'000, 7)},
                   {{0, 1}, {1, 3}}},
        joins_case{"a_sum_near_a_crossing_travels_alone",
                   {item_of(20, true), item_of(20, true), item_of(20, true), item_of(20, true)},
                   {plain_sum(1'797'000, 1'810'000, 5), plain_sum(1'810'000, 1'820'000, 6),
                    plain_sum(1'820'000, 1'890'000, 7), plain_sum(1'890'000, 1'910'000, 8)},
                   {{0, 1}, {1, 3}, {3, 4}}},
        joins_case{"an_empty_sum_joins_its_neighbour",
                   {item_of(20, true), item_of(20, true), item_of(20, true)},
                   {plain_sum(1'810'000, 1'820'000, 5), plain_sum(1'825'000, 1'825'000, 0),
                    plain_sum(1'820'000, 1'830'000, 7)},
                   {{0, 3}}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(CombineRuns, ASumThatLostItsTiesTravelsAloneAndJoinsNothing) {
  const std::vector<run_item> items(3, item_of(20, false));
  std::vector<run_sum> sums = {plain_sum(1'810'000, 1'820'000, 5),
                               plain_sum(1'820'000, 1'830'000, 6),
                               plain_sum(1'830'000, 1'840'000, 7)};
  // One past the capacity marks the records as lost, which `ties_kept()` reports. Without this
  // line the three adjacent sums, of one binade and one way, would make a single join.
  sums[1].tie_groups = run_sum::tie_capacity + 1;
  const std::vector<run_join> joins = combine_runs(items, 0, sums, stretches(), n);
  ASSERT_EQ(joins.size(), 3u);
  EXPECT_FALSE(joins[1].sum.ties_kept());
  // The third sum must open a join of its own, not attach itself to the one whose ties are lost.
  EXPECT_EQ(joins[2].first, 2);
}

}  // namespace
}  // namespace pibench
