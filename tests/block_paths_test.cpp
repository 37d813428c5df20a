// Every block-sum path this processor can run gives the scalar definition's bits, on ranges chosen
// where a path goes wrong: lengths around each vector width, odd starts, the tail, the last indices
// of the range and of the 32-bit index, and indices where a fused or reordered term differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "kernel/block_paths.h"
#include "kernel/integration.h"
#include "kernel/isa_features.h"
#include "tests/bits.h"

namespace pibench {

// A path shows as its name in test output.
void PrintTo(const block_path& path, std::ostream* out) { *out << path.name; }

namespace {

using testing::hex_bits;

struct SumRange {
  std::int32_t begin, end;
  double start;  // the accumulator the block continues
  double width;
};

// The definition, written out: six operations per term, one addition per term, in index order.
double scalar_sum(const SumRange& r) {
  double sum = r.start;
  for (std::int64_t i = r.begin; i < r.end; ++i) {
    const double x = (static_cast<double>(i) + 0.5) * r.width;
    const double denominator = x * x + 1.0;
    sum = sum + 4.0 / denominator;
  }
  return sum;
}

// Two lanes added to each other before the accumulator: the reordering a vector sum is prone to.
double pairwise_sum(const SumRange& r) {
  double sum = r.start;
  std::int64_t i = r.begin;
  for (; i + 1 < r.end; i += 2) {
    const SumRange pair{static_cast<std::int32_t>(i), static_cast<std::int32_t>(i + 2), 0.0,
                        r.width};
    sum = sum + scalar_sum(pair);
  }
  if (i < r.end) sum = scalar_sum({static_cast<std::int32_t>(i), r.end, sum, r.width});
  return sum;
}

std::vector<SumRange> sample_ranges() {
  constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
  // Far from zero the accumulator's rounding makes every change of order show in the bits.
  constexpr double late = 2'000'000'000.3;
  std::vector<SumRange> ranges = {
      {5, 5, 1.5, step},                          // empty
      {9, 3, 1.5, step},                          // end before begin: empty as well
      {0, 100'003, 0.0, step},                    // a long run with a tail
      {17'421'797, 17'422'811, late, step},       // index 17421800: a fused x*x+1 differs
      {60'588'263, 60'589'270, late, step},       // index 60588269: a fused x*x+1 differs
      {66'836'355, 66'837'362, late, step},       // index 66836360: (i*step)+(0.5*step) differs
      {999'998'977, interval_count, late, step},  // the last terms of the real range
      {int32_max - 21, int32_max, late, step},    // lanes past the end wrap around the index
      {3, 1'004, late, 0x1p-10},                  // another width: it is a parameter
  };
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

TEST(SampleRanges, TellAPairwiseSumFromTheStrictOne) {
  // The table must be able to catch the fault it is there for.
  int told_apart = 0;
  for (const SumRange& r : sample_ranges()) {
    if (hex_bits(pairwise_sum(r)) != hex_bits(scalar_sum(r))) ++told_apart;
  }
  EXPECT_GT(told_apart, 0);
}

class BlockPath : public ::testing::TestWithParam<block_path> {
 protected:
  void SetUp() override {
    const isa_set supported = isa_from_registers(read_isa_registers());
    if ((GetParam().required & supported) != GetParam().required) {
      GTEST_SKIP() << GetParam().name << " is not supported here";
    }
  }
};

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

INSTANTIATE_TEST_SUITE_P(Isa, BlockPath, ::testing::ValuesIn(block_paths()),
                         [](const auto& path) { return std::string(path.param.name); });

}  // namespace
}  // namespace pibench
