// The run sum's pieces on constructed cases: the proof of a boundary against predictions off by
// one, by many and past the end, ties at a boundary (one, and several equal terms at small
// indices), the last index; every boundary path against the scalar proof; and the run sum of a
// stretch against the strict loop from running sums of both parities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "sum/base/binade.h"
#include "sum/base/strict_sum.h"
#include "sum/runs/internal/boundary_paths.h"
#include "sum/runs/internal/boundary_predict.h"
#include "sum/runs/internal/boundary_search.h"
#include "sum/runs/internal/run_levels.h"
#include "sum/runs/run_sum.h"
#include "tests/bits.h"
#include "tests/isa/supported_path_test.h"
#include "tests/seeded_random.h"
#include "tests/sum/ties.h"

namespace pibench {
namespace {

using testing::binade_making_a_tie;
using testing::hex_bits;
using testing::tie_case;
using testing::ties_near;

double down(double x) { return std::nextafter(x, 0.0); }

// The definition: the first index of [lo, hi) whose term is at or below m, one term at a time.
std::int64_t scanned_boundary(double m, boundary_bracket in, double width) {
  for (std::int64_t j = in.lo; j < in.hi; ++j) {
    if (midpoint_term(j, width) <= m) return j;
  }
  return in.hi;
}

constexpr double width_of_a_million = 1.0 / 1000003;

TEST(BoundaryProof, HoldsOnlyForTheTrueBoundary) {
  const double width = width_of_a_million;
  const boundary_bracket all{0, 1000003};
  for (std::int64_t b : {std::int64_t{1}, std::int64_t{777}, std::int64_t{500001}}) {
    // A midpoint between two terms: the boundary is b.
    const double m = (midpoint_term(b - 1, width) + midpoint_term(b, width)) / 2;
    ASSERT_EQ(scanned_boundary(m, all, width), b);
    std::int64_t evaluated = 0;
    EXPECT_TRUE(boundary_proven(b, m, all, width, evaluated));
    EXPECT_EQ(evaluated, 2);
    for (std::int64_t off : {-1000, -2, -1, 1, 2, 1000}) {
      if (b + off < 0) continue;
      EXPECT_FALSE(boundary_proven(b + off, m, all, width, evaluated)) << b << " off by " << off;
      EXPECT_EQ(search_boundary(m, b + off, all, width, evaluated), b) << b << " from " << off;
    }
    // Past the end and before the start.
    EXPECT_EQ(search_boundary(m, all.hi, all, width, evaluated), b);
    EXPECT_EQ(search_boundary(m, -5, all, width, evaluated), b);
    EXPECT_EQ(find_boundary(m, all, width, evaluated), b);
  }
}

TEST(BoundaryProof, EdgesOfTheBracketNeedOneSideOnly) {
  const double width = width_of_a_million;
  const std::int64_t n = 1000003;
  std::int64_t evaluated = 0;
  // Every term is above m: the boundary is the end, the last index is not it.
  const double below_all = down(midpoint_term(n - 1, width));
  EXPECT_EQ(find_boundary(below_all, {0, n}, width, evaluated), n);
  EXPECT_TRUE(boundary_proven(n, below_all, {0, n}, width, evaluated));
  EXPECT_FALSE(boundary_proven(n - 1, below_all, {0, n}, width, evaluated));
  // The last index is the boundary.
  const double last = midpoint_term(n - 1, width);
  EXPECT_EQ(find_boundary(last, {0, n}, width, evaluated), n - 1);
  // Every term is at or below m: the start.
  EXPECT_EQ(find_boundary(4.0, {0, n}, width, evaluated), 0);
  EXPECT_EQ(find_boundary(5.0, {10, n}, width, evaluated), 10);
  // An empty bracket.
  EXPECT_EQ(find_boundary(3.0, {n, n}, width, evaluated), n);
}

TEST(BoundaryProof, ATieIsTheBoundaryItself) {
  // A term equal to the midpoint is at or below it: the boundary is the tie, not the index after.
  const double width = width_of_a_million;
  const boundary_bracket all{0, 1000003};
  int predicted_one_past = 0;
  for (const tie_case& tie : ties_near(1000, width, 3, 40)) {
    const double m = midpoint_term(tie.index, width);
    std::int64_t evaluated = 0;
    EXPECT_TRUE(boundary_proven(tie.index, m, all, width, evaluated)) << tie.index;
    EXPECT_FALSE(boundary_proven(tie.index + 1, m, all, width, evaluated)) << tie.index;
    EXPECT_EQ(find_boundary(m, all, width, evaluated), tie.index);
    if (predicted_boundary(m, all, width) == tie.index + 1) ++predicted_one_past;
  }
  EXPECT_GT(predicted_one_past, 0) << "no tie whose prediction the proof must reject";
}

TEST(BoundaryProof, OneUnitAboveAMidpointIsNotAtOrBelowIt) {
  const double width = width_of_a_million;
  const boundary_bracket all{0, 1000003};
  for (std::int64_t j : {std::int64_t{3}, std::int64_t{4321}, std::int64_t{999999}}) {
    const double m = down(midpoint_term(j, width));
    ASSERT_EQ(scanned_boundary(m, all, width), j + 1);
    std::int64_t evaluated = 0;
    EXPECT_FALSE(boundary_proven(j, m, all, width, evaluated)) << j;
    EXPECT_EQ(find_boundary(m, all, width, evaluated), scanned_boundary(m, all, width)) << j;
  }
}

// The interval count whose first terms repeat: about 58 indices share each double near 4 - 2^-38.
constexpr std::int64_t trillion = 1'000'000'000'000;

TEST(BoundaryProof, EqualTermsAtABoundaryStartAtTheFirstOfThem) {
  const double width = 1.0 / static_cast<double>(trillion);
  const double m = 4.0 - 0x1p-38;
  std::int64_t evaluated = 0;
  const std::int64_t b = find_boundary(m, {0, trillion}, width, evaluated);
  ASSERT_EQ(midpoint_term(b, width), m);
  EXPECT_EQ(midpoint_term(b + 1, width), m) << "two equal terms";
  EXPECT_GT(midpoint_term(b - 1, width), m);
  EXPECT_FALSE(boundary_proven(b + 1, m, {0, trillion}, width, evaluated));
  EXPECT_EQ(search_boundary(m, b + 30, {0, trillion}, width, evaluated), b);
}

// One lane's view of a level, from the scalar definitions.
struct lane_view {
  double boundary;
  bool proved;
  bool tie;
  friend bool operator==(const lane_view&, const lane_view&) = default;
};

std::ostream& operator<<(std::ostream& out, const lane_view& v) {
  return out << v.boundary << (v.proved ? " proved" : " unproved") << (v.tie ? " tie" : "");
}

lane_view scalar_lane(std::int64_t level, double spacing, boundary_bracket in, double width) {
  const double m = level_midpoint(level, spacing);
  const std::int64_t p = predicted_boundary(m, in, width);
  std::int64_t evaluated = 0;
  const bool proved = boundary_proven(p, m, in, width, evaluated);
  return {static_cast<double>(p), proved, proved && p < in.hi && midpoint_term(p, width) == m};
}

class BoundaryPath : public testing::SupportedPathTest<isa_path<boundary_batch_entry>> {
 protected:
  // Every lane of a batch of `count` levels from `first` against the scalar definitions.
  void expect_lanes(std::int64_t first, int count, double spacing, boundary_bracket in,
                    double width) {
    std::vector<double> boundary(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(count));
    const std::int64_t clean =
        GetParam().entry(first, count, spacing, static_cast<double>(in.lo),
                         static_cast<double>(in.hi), width, boundary.data(), flags.data());
    // The batch's total where nothing in it is unusual, else -1.
    std::int64_t total = 0;
    for (int q = 0; q < count; ++q) {
      const lane_view lane = scalar_lane(first - q, spacing, in, width);
      if (total >= 0 && lane.proved && !lane.tie) {
        total += static_cast<std::int64_t>(lane.boundary) - in.lo;
      } else {
        total = -1;
      }
    }
    EXPECT_EQ(clean, total) << count << " levels from " << first;
    for (int q = 0; q < count; ++q) {
      const auto at = static_cast<std::size_t>(q);
      // Flags are written only for a batch that holds something unusual.
      const bool proved = clean >= 0 || (flags[at] & boundary_proved) != 0;
      const bool tie = clean < 0 && (flags[at] & boundary_tie) != 0;
      const lane_view got{boundary[at], proved, tie};
      EXPECT_EQ(got, scalar_lane(first - q, spacing, in, width))
          << "level " << first - q << " of " << count << " from " << first;
    }
  }
};

// What every path promises of any batch, whatever its predictions: each boundary in [lo, hi], its
// proof flag that of the definition's two evaluations of it, its tie flag the definition's where it
// is proved, and the total exactly where every lane is proved and none is a tie. Counts the lanes
// proved into `proved`, of `lanes`.
void expect_proofs(const boundary_batch_entry entry, std::int64_t first, int count, double spacing,
                   boundary_bracket in, double width, int& proved, int& lanes) {
  std::vector<double> boundary(static_cast<std::size_t>(count));
  std::vector<std::uint8_t> flags(static_cast<std::size_t>(count));
  const std::int64_t clean =
      entry(first, count, spacing, static_cast<double>(in.lo), static_cast<double>(in.hi), width,
            boundary.data(), flags.data());
  std::int64_t total = 0;
  for (int q = 0; q < count; ++q) {
    const auto at = static_cast<std::size_t>(q);
    const double m = level_midpoint(first - q, spacing);
    const std::string where = "level " + std::to_string(first - q) + " of " +
                              std::to_string(count) + " from " + std::to_string(first);
    ASSERT_GE(boundary[at], static_cast<double>(in.lo)) << where;
    ASSERT_LE(boundary[at], static_cast<double>(in.hi)) << where;
    const auto b = static_cast<std::int64_t>(boundary[at]);
    std::int64_t evaluated = 0;
    const bool holds = boundary_proven(b, m, in, width, evaluated);
    const bool tie = holds && b < in.hi && midpoint_term(b, width) == m;
    proved += holds ? 1 : 0;
    total = total >= 0 && holds && !tie ? total + (b - in.lo) : -1;
    if (clean >= 0) continue;  // flags are written only for a batch that holds something unusual
    EXPECT_EQ((flags[at] & boundary_proved) != 0, holds) << where;
    if (holds) {
      EXPECT_EQ((flags[at] & boundary_tie) != 0, tie) << where;
    }
  }
  lanes += count;
  EXPECT_EQ(clean, total) << count << " levels from " << first;
}

TEST_P(BoundaryPath, MatchesTheScalarProofOnEveryLane) {
  // Batches of every length up to two vectors and beyond, in a high binade of 10^9 intervals and
  // in the top binade of 2^52, where the bracket clamps every prediction.
  const std::int64_t billion = 1'000'000'000;
  const double width = 1.0 / static_cast<double>(billion);
  const double spacing = binade_spacing(30);
  const std::int64_t level = level_of(midpoint_term(700'000'000, width), spacing);
  for (int count : {1, 2, 3, 4, 5, 7, 8, 9, 64}) {
    expect_lanes(level, count, spacing, {0, billion}, width);
  }
  expect_lanes(level, 64, spacing, {650'000'000, 650'000'100}, width);
  expect_lanes(level_of(3.5, 2.0), 3, 2.0, {0, max_intervals}, 0x1p-52);
  // Levels whose midpoint lies above every term: their inverse is not a number.
  expect_lanes(level_of(4.0, spacing) + 2, 4, spacing, {0, billion}, width);
}

TEST_P(BoundaryPath, FlagsEveryLaneOfABatchLongerThanItsParts) {
  // A batch the paths take in parts (of 1024 levels in the vector paths), clean but for a tie in
  // a later part: the result is -1, so the flags of the clean parts count as well.
  const double width = width_of_a_million;
  const boundary_bracket all{0, 1000003};
  for (const tie_case& tie : ties_near(1000, width, 3, 40)) {
    const double spacing = binade_spacing(tie.binade);
    const std::int64_t level = level_of(midpoint_term(tie.index, width), spacing) + 1;
    if (level < 1100) continue;
    int proved = 0, lanes = 0;
    for (const int before : {1030, 2050}) {
      if (level - before < 10) continue;
      expect_proofs(GetParam().entry, level + before, before + 8, spacing, all, width, proved,
                    lanes);
    }
    ASSERT_GT(lanes, 0);
    return;
  }
  FAIL() << "no tie at a level high enough";
}

TEST_P(BoundaryPath, RejectsAPredictionOnePastATie) {
  const double width = width_of_a_million;
  const boundary_bracket all{0, 1000003};
  int rejected = 0;
  for (const tie_case& tie : ties_near(1000, width, 3, 40)) {
    const double spacing = binade_spacing(tie.binade);
    const std::int64_t level = level_of(midpoint_term(tie.index, width), spacing) + 1;
    ASSERT_EQ(level_midpoint(level, spacing), midpoint_term(tie.index, width));
    expect_lanes(level + 1, 3, spacing, all, width);
    if (scalar_lane(level, spacing, all, width).boundary == static_cast<double>(tie.index + 1)) {
      ++rejected;
    }
  }
  EXPECT_GT(rejected, 0) << "no tie whose prediction the lanes must reject";
}

TEST_P(BoundaryPath, RejectsAPredictionAtATermOneUnitAboveTheMidpoint) {
  // Midpoints one unit below a term: the term is above them, so the boundary is the next index.
  const double width = width_of_a_million;
  const boundary_bracket all{0, 1000003};
  int rejected = 0;
  for (std::int64_t j = 1000; j < 200000 && rejected < 8; ++j) {
    const double m = down(midpoint_term(j, width));
    const int e = binade_making_a_tie(m);
    if (e < 3 || e > 53) continue;
    const double spacing = binade_spacing(e);
    const std::int64_t level = level_of(m, spacing) + 1;
    ASSERT_EQ(level_midpoint(level, spacing), m);
    if (predicted_boundary(m, all, width) != j) continue;
    expect_lanes(level, 1, spacing, all, width);
    EXPECT_FALSE(scalar_lane(level, spacing, all, width).proved);
    ++rejected;
  }
  EXPECT_GT(rejected, 0) << "no prediction the lanes must reject";
}

TEST_P(BoundaryPath, FlagsATieAtTheBoundary) {
  const double width = width_of_a_million;
  const boundary_bracket all{0, 1000003};
  int flagged = 0;
  for (const tie_case& tie : ties_near(5000, width, 3, 40)) {
    const double spacing = binade_spacing(tie.binade);
    const std::int64_t level = level_of(midpoint_term(tie.index, width), spacing) + 1;
    const lane_view lane = scalar_lane(level, spacing, all, width);
    expect_lanes(level, 1, spacing, all, width);
    if (lane.proved) {
      EXPECT_TRUE(lane.tie);
      ++flagged;
    }
  }
  EXPECT_GT(flagged, 0);
}

TEST_P(BoundaryPath, FlagsATieAtEveryLane) {
  // The widest path takes eight levels a group: a batch whose tie level is at each of its first 48
  // places, with a dozen levels after it, puts the tie in every lane of several groups, the last
  // group cut short or not.
  const double width = width_of_a_million;
  const boundary_bracket all{0, 1000003};
  int batches = 0;
  for (const tie_case& tie : ties_near(5000, width, 3, 40)) {
    const double spacing = binade_spacing(tie.binade);
    const std::int64_t level = level_of(midpoint_term(tie.index, width), spacing) + 1;
    if (level < 100 || !scalar_lane(level, spacing, all, width).tie) continue;
    for (int place = 0; place < 48; ++place) {
      for (const int after : {0, 5, 12}) {
        expect_lanes(level + place, place + 1 + after, spacing, all, width);
      }
    }
    if (++batches == 2) return;
  }
  FAIL() << "too few ties at a level high enough, proved by their prediction";
}

TEST_P(BoundaryPath, SeededRandomBatchesMatchTheScalarProof) {
  // Random interval counts N, batches of levels from the term of a random index, in random
  // binades, of lengths around the vectors' widths and across several series of predictions. The
  // series of the vector paths may predict another boundary than the scalar inverse does, so each
  // lane is judged by the proof of its own prediction.
  std::mt19937_64 generator = testing::seeded_generator("random N, levels and binades");
  int proved = 0, lanes = 0;
  for (int k = 0; k < 16; ++k) {
    const std::int64_t n = testing::uniform(generator, 1'000'000, std::int64_t{1} << 40);
    const double width = 1.0 / static_cast<double>(n);
    const std::int64_t index = testing::uniform(generator, 0, n - 1);
    const int e = static_cast<int>(testing::uniform(generator, 20, 50));
    const double spacing = binade_spacing(e);
    const std::int64_t level = level_of(midpoint_term(index, width), spacing);
    const int count = static_cast<int>(
        testing::uniform(generator, 1, std::min<std::int64_t>(level - 1, k % 2 == 0 ? 40 : 1'300)));
    std::printf("N %lld, %d levels from %lld (the term of %lld) in binade %d\n",
                static_cast<long long>(n), count, static_cast<long long>(level),
                static_cast<long long>(index), e);
    expect_proofs(GetParam().entry, level, count, spacing, {0, n}, width, proved, lanes);
  }
  // A prediction may miss by one, and the run sum then searches; most must hit.
  EXPECT_GE(proved, lanes - lanes / 16) << proved << " of " << lanes << " levels proved";
}

INSTANTIATE_TEST_SUITE_P(Isa, BoundaryPath, ::testing::ValuesIn(boundary_paths),
                         testing::path_name());

#if defined(__x86_64__)
TEST(BoundaryPaths, ChoiceFollowsTheSupportedSet) {
  EXPECT_STREQ(first_supported_path(boundary_paths, isa_avx2 | isa_avx512).name, "avx512");
  EXPECT_STREQ(first_supported_path(boundary_paths, isa_avx2).name, "avx2");
  EXPECT_STREQ(first_supported_path(boundary_paths, 0).name, "sse2");
}
#elif defined(__aarch64__)
TEST(BoundaryPaths, ChoiceFollowsTheSupportedSet) {
  EXPECT_STREQ(first_supported_path(boundary_paths, isa_asimd).name, "neon");
  EXPECT_STREQ(first_supported_path(boundary_paths, 0).name, "scalar");
}
#else
TEST(BoundaryPaths, ChoiceFollowsTheSupportedSet) {
  EXPECT_STREQ(first_supported_path(boundary_paths, 0).name, "scalar");
}
#endif

// The run sum of [a, b) in binade e, added to the running sum `units`, against the strict loop.
void expect_strict(std::int64_t a, std::int64_t b, int e, std::int64_t units, double width) {
  const double spacing = binade_spacing(e);
  const std::int64_t top = level_of(midpoint_term(a, width), spacing) + 1;
  const std::int64_t bottom = level_of(midpoint_term(b - 1, width), spacing);
  const run_sum summed = sum_runs(a, top, bottom, b, std::int64_t{1} << 62, spacing, width);
  ASSERT_EQ(summed.end, b);
  ASSERT_TRUE(summed.ties_kept());
  const double from = static_cast<double>(units) * spacing;
  EXPECT_EQ(hex_bits(static_cast<double>(add_run_sum(units, summed)) * spacing),
            hex_bits(strict_sum(from, a, b, width)))
      << "[" << a << ", " << b << ") in binade " << e << " from " << units << " units";
}

TEST(RunSum, TiesRoundToEvenAgainstTheExactSum) {
  const double width = width_of_a_million;
  int with_ties = 0;
  for (const tie_case& tie : ties_near(2000, width, 16, 12)) {
    // Running sums of both parities, near the bottom of the binade.
    for (std::int64_t odd : {0, 1, 2, 3}) {
      expect_strict(tie.index - 37, tie.index + 29, tie.binade, (std::int64_t{1} << 52) + odd,
                    width);
      expect_strict(tie.index, tie.index + 5, tie.binade, (std::int64_t{1} << 52) + odd, width);
    }
    const double spacing = binade_spacing(tie.binade);
    const std::int64_t top = level_of(midpoint_term(tie.index - 3, width), spacing) + 1;
    const std::int64_t bottom = level_of(midpoint_term(tie.index + 2, width), spacing);
    const run_sum summed =
        sum_runs(tie.index - 3, top, bottom, tie.index + 3, std::int64_t{1} << 62, spacing, width);
    with_ties += summed.tie_terms > 0 ? 1 : 0;
  }
  EXPECT_EQ(with_ties, 12) << "every stretch records its tie";
}

TEST(RunSum, EqualTiesAtSmallIndicesAreEachRounded) {
  const double width = 1.0 / static_cast<double>(trillion);
  const double m = 4.0 - 0x1p-38;
  std::int64_t evaluated = 0;
  const std::int64_t b = find_boundary(m, {0, trillion}, width, evaluated);
  const int e = binade_making_a_tie(m);
  ASSERT_GE(e, 12);
  for (std::int64_t odd : {0, 1, 2, 3}) {
    expect_strict(b - 100, b + 300, e, (std::int64_t{1} << 52) + odd, width);
  }
}

TEST(RunSum, LongStretchesEqualTheStrictLoop) {
  // Many levels and runs of many terms, in high binades of 10^9 intervals.
  const double width = 1.0 / 1e9;
  for (std::int64_t odd : {0, 1}) {
    expect_strict(600'000'000, 600'200'000, 30, (std::int64_t{1} << 52) + odd, width);
    expect_strict(123'456'789, 123'556'789, 28, (std::int64_t{1} << 52) + 5 + odd, width);
  }
}

TEST(RunSum, StopsAtTheLastWholeTermThatFits) {
  const double width = 1.0 / 1e9;
  const int e = 30;
  const double spacing = binade_spacing(e);
  const std::int64_t a = 600'000'000;
  const std::int64_t top = level_of(midpoint_term(a, width), spacing) + 1;
  const std::int64_t room = 12345 * (top - 1) + 77;
  const run_sum summed = sum_runs(a, top, 0, a + 1'000'000, room, spacing, width);
  EXPECT_EQ(summed.out_of_room, 1);
  EXPECT_LE(summed.units + summed.tie_terms, room);
  const std::int64_t units = std::int64_t{1} << 52;
  EXPECT_EQ(hex_bits(static_cast<double>(add_run_sum(units, summed)) * spacing),
            hex_bits(strict_sum(static_cast<double>(units) * spacing, a, summed.end, width)));
  // One more term would not have fitted.
  const double next = midpoint_term(summed.end, width);
  EXPECT_GT(summed.units + summed.tie_terms + level_of(next, spacing) + 1, room);

  // The room ending on a tie that starts a run: the tie, counted at its lower level and recorded,
  // costs its level in room. Rooms one short of it cut the sum at the tie, which must then leave no
  // record behind; a room that holds it keeps it. Each from running sums of four parities.
  const double tie_width = width_of_a_million;
  int cut_at_tie = 0;
  for (const tie_case& tie : ties_near(2000, tie_width, 16, 12)) {
    const double tie_spacing = binade_spacing(tie.binade);
    const std::int64_t from = tie.index - 37, to = tie.index + 29;
    const std::int64_t tie_top = level_of(midpoint_term(from, tie_width), tie_spacing) + 1;
    const std::int64_t bottom = level_of(midpoint_term(to - 1, tie_width), tie_spacing);
    // The room the terms before the tie take, by the definition: each its level, a tie one more.
    std::int64_t before = 0;
    for (std::int64_t j = from; j < tie.index; ++j) {
      const double t = midpoint_term(j, tie_width);
      before += level_of(t, tie_spacing) + (binade_making_a_tie(t) == tie.binade ? 1 : 0);
    }
    const std::int64_t cost = level_of(midpoint_term(tie.index, tie_width), tie_spacing) + 1;
    for (const std::int64_t slack : {std::int64_t{0}, cost - 1, cost}) {
      const run_sum cut =
          sum_runs(from, tie_top, bottom, to, before + slack, tie_spacing, tie_width);
      const std::string where = "room " + std::to_string(before) + " + " + std::to_string(slack) +
                                " before the tie at " + std::to_string(tie.index);
      ASSERT_EQ(cut.out_of_room, 1) << where;
      EXPECT_LE(cut.units + cut.tie_terms, before + slack) << where;
      if (slack < cost) {
        ASSERT_EQ(cut.end, tie.index) << where;
        ++cut_at_tie;
      } else {
        ASSERT_GT(cut.end, tie.index) << where;
      }
      for (std::int64_t odd : {0, 1, 2, 3}) {
        const std::int64_t running = (std::int64_t{1} << 52) + odd;
        EXPECT_EQ(hex_bits(static_cast<double>(add_run_sum(running, cut)) * tie_spacing),
                  hex_bits(strict_sum(static_cast<double>(running) * tie_spacing, from, cut.end,
                                      tie_width)))
            << where << ", from " << running << " units";
      }
    }
  }
  EXPECT_EQ(cut_at_tie, 24) << "every room one short of a tie cuts the sum there";
}

}  // namespace
}  // namespace pibench
