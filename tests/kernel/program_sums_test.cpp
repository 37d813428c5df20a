// The full billion-term sums, bit for bit. Each costs a second or two.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block_sum.h"
#include "kernel/integration.h"
#include "parallel/parallel_sum.h"
#include "serial/serial_sum.h"
#include "tests/bits.h"
#include "tests/every_reduction.h"
#include "tests/recorded_sums.h"

namespace pibench {
namespace {

using testing::bits;
using testing::hex;
using testing::hex_bits;

using testing::recorded_pi;
using testing::recorded_sum;

// The sum in its plainest scalar form, independent of the project's kernel.
double reference_sum() {
  const double width = 1.0 / 1'000'000'000;
  double sum = 0.0;
  for (std::int32_t i = 0; i < 1'000'000'000; ++i) {
    const double x = (i + 0.5) * width;
    sum = sum + 4.0 / (1.0 + x * x);
  }
  return sum;
}

std::string twelve_decimals(double pi) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12f", pi);
  return text;
}

// Computed once per process, on first use: the tests below share it.
double serial() {
  static const double sum = serial_sum();
  return sum;
}

TEST(SerialSum, FullRangeMatchesReferenceAndRecordedBits) {
  const double reference = reference_sum();
  EXPECT_EQ(hex_bits(serial()), hex_bits(reference));
  EXPECT_EQ(hex_bits(serial()), hex(recorded_sum));
  EXPECT_EQ(hex_bits(serial() * step), hex(recorded_pi));
}

TEST(SerialSum, PiIsCorrectlyRoundedToTwelveDecimals) {
  const double pi = serial() * step;
  EXPECT_LT(std::fabs(pi - std::numbers::pi), 2e-13);
  EXPECT_EQ(twelve_decimals(pi), twelve_decimals(std::numbers::pi));
}

TEST(BlockSum, ContinuingBlocksEqualsOneLoop) {
  // Splitting a run into blocks that continue the same accumulator must not change a bit, wherever
  // the cuts fall (odd starts and lengths included).
  const std::int32_t cuts[] = {0, 1, 2, 7, 1000, 4097, 65'537, 100'003};
  double one_loop = 0.0;
  for (std::int32_t i = 0; i < cuts[7]; ++i) one_loop += midpoint_term(i);
  double blocks = 0.0;
  for (int k = 0; k + 1 < 8; ++k) blocks = block_sum(blocks, cuts[k], cuts[k + 1], step);
  EXPECT_EQ(hex_bits(blocks), hex_bits(one_loop));
  EXPECT_EQ(hex_bits(block_sum(1.5, 5, 5, step)), hex_bits(1.5)) << "an empty block adds nothing";
}

// The bit patterns of every value a + reduction may produce from these partial sums.
std::set<std::uint64_t> combinations(const std::vector<double>& parts) {
  std::set<std::uint64_t> patterns;
  for (double value : testing::every_reduction(parts)) patterns.insert(bits(value));
  return patterns;
}

// What parallel_sum's thread start sees inside the region: the team the runtime granted, and
// which of its threads ran the start.
struct team_seen {
  int size = 0;
  int starts = 0;
  std::uint64_t threads = 0;  // bit k: thread k ran the start
} seen;

void record_thread_start() {
#pragma omp critical(record_thread_start)
  {
    seen.size = omp_get_num_threads();
    ++seen.starts;
    seen.threads |= std::uint64_t{1} << omp_get_thread_num();
  }
}

// A team smaller than asked (a thread limit, dynamic adjustment) would otherwise show only as wrong
// bits; the thread start must run once on each thread.
::testing::AssertionResult ran_with_team(int team) {
  if (seen.size != team) {
    return ::testing::AssertionFailure()
           << "asked the OpenMP runtime for a team of " << team << ", it granted " << seen.size
           << " inside the region (thread limit " << omp_get_thread_limit()
           << ", dynamic adjustment " << (omp_get_dynamic() ? "on" : "off") << ")";
  }
  if (seen.starts != team || seen.threads != (std::uint64_t{1} << team) - 1) {
    return ::testing::AssertionFailure()
           << "the thread start ran " << seen.starts << " times, on threads " << hex(seen.threads);
  }
  return ::testing::AssertionSuccess();
}

// Both entries of the parallel sum on a team of `team`: the plain program's, and the guarded
// program's with a thread start (which records the team). Returns {plain, with thread start}.
std::pair<double, double> both_entries(int team) {
  omp_set_num_threads(team);
  seen = {};
  const double started = parallel_sum(step, record_thread_start);
  return {parallel_sum(step), started};
}

class ParallelSum : public ::testing::TestWithParam<int> {};

TEST_P(ParallelSum, IsAReductionOfContiguousBlocksSummedInOrder) {
  const int team = GetParam();
  const auto [plain, started] = both_entries(team);
  ASSERT_TRUE(ran_with_team(team));

  // The blocks of a static split, each summed on its own in index order.
  const std::int32_t block = interval_count / team;
  std::vector<double> parts(static_cast<std::size_t>(team));
#pragma omp parallel for schedule(static, 1)
  for (int k = 0; k < team; ++k)
    parts[static_cast<std::size_t>(k)] = block_sum(0.0, k * block, (k + 1) * block, step);

  const auto allowed = combinations(parts);
  for (const auto& [entry, parallel] :
       {std::pair{"plain", plain}, {"with thread start", started}}) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(allowed.count(bits(parallel))) << "team of " << team << ": " << hex_bits(parallel);
    const double pi = parallel * step;
    EXPECT_LT(std::fabs(pi - serial() * step), 3e-13);
    EXPECT_EQ(twelve_decimals(pi), twelve_decimals(serial() * step));
  }
}

TEST(ParallelSum, TeamOfOneIsTheSerialSum) {
  const auto [plain, started] = both_entries(1);
  ASSERT_TRUE(ran_with_team(1));
  EXPECT_EQ(hex_bits(plain), hex_bits(serial()));
  EXPECT_EQ(hex_bits(started), hex_bits(serial()));
}

INSTANTIATE_TEST_SUITE_P(Teams, ParallelSum, ::testing::Values(2, 4, 8),
                         [](const auto& team) { return std::to_string(team.param) + "_threads"; });

}  // namespace
}  // namespace pibench
