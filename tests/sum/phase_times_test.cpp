// The phases of a sum: which readings of the clock each lies between (the team's work inside its
// own), and, on the real clock, that none takes a negative time and that together they lie inside
// the whole run, by either method, with the bits of the sum untouched by the timing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#include "sum/base/phase_times.h"
#include "sum/base/team_size.h"
#include "sum/exact_sum.h"
#include "tests/bits.h"
#include "tests/sum/strict_loop.h"
#include "tests/team_threads.h"

namespace pibench {
namespace {

using testing::hex_bits;
using testing::plain_strict_loop;

// A clock whose k-th reading (from 0) is 10^k: each phase's count then says which two readings it
// lies between, and the readings taken are counted.
int readings_taken = 0;

std::int64_t powers_of_ten() {
  std::int64_t value = 1;
  for (int k = 0; k < readings_taken; ++k) value *= 10;
  ++readings_taken;
  return value;
}

std::int64_t steady_nanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TEST(PhasesBetween, EachPhaseIsTheCountBetweenItsReadings) {
  EXPECT_EQ(phases_between({1, 10, 100, 1000, 10000}), (phase_counts{9, 90, 900, 9999}));
  EXPECT_EQ(phases_between({5, 5, 5, 5, 5}), (phase_counts{0, 0, 0, 0}));
  // Readings far from zero, as a counter's are after days.
  const std::int64_t day = 86'400'000'000'000;
  EXPECT_EQ(phases_between({day, day + 3, day + 10, day + 12, day + 20}),
            (phase_counts{3, 7, 2, 20}));
}

struct method_case {
  const char* name;
  sum_method method;
  // Counts [least, most] to sum: for runs, large enough to be summed by runs rather than by terms.
  std::int64_t least;
  std::int64_t most;
};

constexpr method_case methods[] = {{"terms", sum_method::terms, 100'000, 3'000'000},
                                   {"runs", sum_method::runs, 1'000'000'000, 2'000'000'000}};

TEST(ExactSumPhases, ReadTheClockAtTheEndOfEachPhase) {
  const int team = read_team_settings().threads;
  testing::set_team_threads(1);
  for (const method_case& c : methods) {
    SCOPED_TRACE(c.name);
    readings_taken = 0;
    const std::int64_t n = c.least;
    // The team's work lies between the second reading and the third: the terms method tells its
    // progress from the team (the runs method never does), and a team of one tells it of every
    // claim, which the caller then makes alone.
    int progress_calls = 0;
    int outside_the_team = 0;
    const sum_outcome run = exact_sum(
        c.method, n, interval_width(n),
        [&](std::int64_t, std::int64_t) {
          ++progress_calls;
          if (readings_taken != 2) ++outside_the_team;
        },
        powers_of_ten);
    EXPECT_EQ(readings_taken, 5);
    EXPECT_EQ(run.phases, (phase_counts{9, 90, 900, 9999}));
    EXPECT_EQ(outside_the_team, 0) << "of " << progress_calls << " calls";
    if (c.method == sum_method::terms) {
      EXPECT_GT(progress_calls, 0);
    }
  }
  testing::set_team_threads(team);
}

TEST(ExactSumPhases, WithoutAClockEveryPhaseIsZero) {
  EXPECT_EQ(exact_sum(sum_method::terms, 1000, interval_width(1000)).phases, phase_counts{});
}

TEST(ExactSumPhases, OnTheRealClockLieInsideTheWholeRunAndLeaveTheBits) {
  const auto seed = static_cast<std::uint32_t>(std::random_device{}());
  std::mt19937_64 generator(seed);
  for (const method_case& c : methods) {
    const sum_method method = c.method;
    const std::int64_t n = std::uniform_int_distribution<std::int64_t>(c.least, c.most)(generator);
    std::printf("seed %u, %s, n = %lld\n", seed, c.name, static_cast<long long>(n));
    SCOPED_TRACE(c.name);
    const std::int64_t before = steady_nanoseconds();
    const sum_outcome run = exact_sum(method, n, interval_width(n), {}, steady_nanoseconds);
    const std::int64_t after = steady_nanoseconds();
    const phase_counts& p = run.phases;
    EXPECT_GE(p.plan, 0);
    EXPECT_GE(p.team, 0);
    EXPECT_GE(p.ordered_pass, 0);
    EXPECT_LE(p.plan + p.team + p.ordered_pass, p.whole);
    EXPECT_LE(p.whole, after - before);
    if (method == sum_method::runs) {
      EXPECT_LT(run.result.evaluated, n) << "summed by terms";
      // The terms method is judged against the strict loop elsewhere, in less time than the loop.
      EXPECT_EQ(hex_bits(run.result.sum),
                hex_bits(exact_sum(sum_method::terms, n, interval_width(n)).result.sum));
    } else {
      EXPECT_EQ(hex_bits(run.result.sum), hex_bits(plain_strict_loop(n)));
    }
  }
}

}  // namespace
}  // namespace pibench
