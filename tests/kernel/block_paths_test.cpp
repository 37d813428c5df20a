// Every block-sum path this processor can run gives the scalar definition's bits, on ranges chosen
// where a path goes wrong: lengths around each vector width, odd starts, the tail, the last indices
// of the range and of the 32-bit index, and indices where a fused or reordered term differs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "isa/features.h"
#include "kernel/block_paths.h"
#include "kernel/integration.h"
#include "tests/bits.h"
#include "tests/isa/sources.h"
#include "tests/isa/supported_path_test.h"
#include "tests/seeded_random.h"

namespace pibench {
namespace {

using testing::hex_bits;

struct SumRange {
  std::int32_t begin, end;
  double start;  // the accumulator the block continues
  double width;
};

// The term with x*x+1 fused into one rounding: what a contracting compiler makes of it.
double fused_term(std::int64_t i, double width) {
  const double x = (static_cast<double>(i) + 0.5) * width;
  return 4.0 / std::fma(x, x, 1.0);
}

// The definition: the one term, one addition per term, in index order.
double scalar_sum(const SumRange& r, double (*term)(std::int64_t, double) = midpoint_term) {
  double sum = r.start;
  for (std::int64_t i = r.begin; i < r.end; ++i) sum = sum + term(i, r.width);
  return sum;
}

// The term with x distributed over the sum: i*width + 0.5*width.
double distributed_term(std::int64_t i, double width) {
  const double x = static_cast<double>(i) * width + 0.5 * width;
  return 4.0 / (x * x + 1.0);
}

double fused_sum(const SumRange& r) { return scalar_sum(r, fused_term); }
double distributed_sum(const SumRange& r) { return scalar_sum(r, distributed_term); }

// Two lanes added to each other before the accumulator: the reordering a vector sum is prone to.
double pairwise_sum(const SumRange& r) {
  double sum = r.start;
  std::int64_t i = r.begin;
  for (; i + 1 < r.end; i += 2)
    sum = sum + (midpoint_term(i, r.width) + midpoint_term(i + 1, r.width));
  if (i < r.end) sum = sum + midpoint_term(i, r.width);
  return sum;
}

// A range whose last term is `index`, started from minus the sum of the terms before it: the
// result is then about that one term, so a term off by one unit in the last place shows in the
// bits rather than vanishing in a larger sum.
SumRange ending_at(std::int32_t index, std::int32_t length) {
  const std::int32_t begin = index - length + 1;
  return {begin, index + 1, -scalar_sum({begin, index, 0.0, step}), step};
}

std::vector<SumRange> sample_ranges() {
  constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
  // Far from zero the accumulator's rounding makes every change of order show in the bits.
  constexpr double late = 2'000'000'000.3;
  std::vector<SumRange> ranges = {
      {5, 5, 1.5, step},                          // empty
      {9, 3, 1.5, step},                          // end before begin: empty as well
      {0, 100'003, 0.0, step},                    // a long run with a tail
      {999'998'977, interval_count, late, step},  // the last terms of the real range
      {int32_max - 21, int32_max, late, step},    // lanes past the end wrap around the index
      {3, 1'004, late, 0x1p-10},                  // another width: it is a parameter
  };
  // Indices where a fused x*x+1, or x as i*width + 0.5*width, gives another term: each last in a
  // vector of every width and in a tail.
  for (const std::int32_t index : {17'421'800, 60'588'269, 66'836'360, 125'080'605, 125'967'533}) {
    for (const std::int32_t length : {1, 2, 3, 4, 7, 8, 16}) {
      ranges.push_back(ending_at(index, length));
    }
  }
  // Every length up to two of the widest vectors and more, from even and odd starts.
  for (const std::int32_t begin : {0, 1, 7, 123'456'789}) {
    for (std::int32_t length = 1; length <= 19; ++length) {
      ranges.push_back({begin, begin + length, late, step});
    }
  }
  return ranges;
}

std::string describe(const SumRange& r) {
  char text[96];
  std::snprintf(text, sizeof text, "[%d, %d) from %s width %s", r.begin, r.end,
                hex_bits(r.start).c_str(), hex_bits(r.width).c_str());
  return text;
}

TEST(SampleRanges, TellTheFaultsTheyAreThereForFromTheDefinition) {
  const struct {
    const char* fault;
    double (*sum)(const SumRange&);
  } faults[] = {{"lanes added pairwise", pairwise_sum},
                {"x*x+1 fused", fused_sum},
                {"x distributed", distributed_sum}};
  for (const auto& f : faults) {
    int told_apart = 0;
    for (const SumRange& r : sample_ranges()) {
      if (hex_bits(f.sum(r)) != hex_bits(scalar_sum(r))) ++told_apart;
    }
    EXPECT_GT(told_apart, 0) << f.fault;
  }
}

class BlockPath : public testing::SupportedPathTest<isa_path<block_sum_entry>> {};

TEST_P(BlockPath, SampleRangesGiveTheScalarBits) {
  for (const SumRange& r : sample_ranges()) {
    EXPECT_EQ(hex_bits(GetParam().entry(r.start, r.begin, r.end, r.width)), hex_bits(scalar_sum(r)))
        << describe(r);
  }
}

TEST_P(BlockPath, ContinuingBlocksEqualsOneBlock) {
  // Cuts that leave each block with a different remainder modulo every vector width.
  const std::int32_t cuts[] = {0, 3, 4, 9, 17, 1'000, 1'001, 4'099, 65'537};
  const double one_block = GetParam().entry(0.0, cuts[0], cuts[8], step);
  double blocks = 0.0;
  for (int k = 0; k + 1 < 9; ++k) blocks = GetParam().entry(blocks, cuts[k], cuts[k + 1], step);
  EXPECT_EQ(hex_bits(blocks), hex_bits(one_block));
  EXPECT_EQ(hex_bits(one_block), hex_bits(scalar_sum({cuts[0], cuts[8], 0.0, step})));
}

TEST_P(BlockPath, SeededRandomRangesGiveTheScalarBits) {
  // Random interval counts N (the width 1/N), ranges anywhere in them, and accumulators from zero
  // to past the programs' sum, where the rounding of every addition shows.
  std::mt19937_64 generator = testing::seeded_generator("random N, ranges and accumulators");
  for (int k = 0; k < 24; ++k) {
    const std::int64_t n = testing::uniform(generator, 1, std::numeric_limits<std::int32_t>::max());
    const auto length = static_cast<std::int32_t>(testing::uniform(generator, 0, 2'000));
    const auto begin = static_cast<std::int32_t>(
        testing::uniform(generator, 0, std::numeric_limits<std::int32_t>::max() - length));
    // Far from zero every addition rounds only its term, whatever the order; near zero and across
    // the small binades the order shows, so the accumulator also starts below zero, for the sum to
    // pass through them.
    const double scale = k % 3 == 0 ? 4'000'000'000.0 : k % 3 == 1 ? -3.0 * length : 8.0;
    const double start =
        scale * static_cast<double>(testing::uniform(generator, 0, 1 << 30)) * 0x1p-30;
    const SumRange r{begin, begin + length, start, 1.0 / static_cast<double>(n)};
    std::printf("N %lld, %s\n", static_cast<long long>(n), describe(r).c_str());
    EXPECT_EQ(hex_bits(GetParam().entry(r.start, r.begin, r.end, r.width)), hex_bits(scalar_sum(r)))
        << "N " << n << ", " << describe(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Isa, BlockPath, ::testing::ValuesIn(block_paths), testing::path_name());

}  // namespace
}  // namespace pibench
