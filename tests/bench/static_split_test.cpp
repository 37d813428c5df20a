// The runtime's static split as the parallel benchmarks record it: the blocks whose sums they
// check the parallel sums against. Whatever the team and the count, the blocks follow each other
// in thread order and cover the range once.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <vector>

#include "bench/static_split.h"

namespace pibench::bench {
namespace {

TEST(StaticSplit, BlocksInThreadOrderCoverTheRangeOnce) {
  for (const int team : {1, 2, 3, 4, 7}) {
    for (const std::int32_t units : {1, 2, 10, 1000, 1'000'003}) {
      omp_set_num_threads(team);
      const std::vector<unit_range> blocks = static_split(units);
      ASSERT_EQ(blocks.size(), static_cast<std::size_t>(team)) << units << " units";
      std::int32_t next = 0;
      for (const unit_range& block : blocks) {
        if (block.begin == block.end) continue;  // a thread that got nothing
        EXPECT_EQ(block.begin, next) << "team of " << team << ", " << units << " units";
        EXPECT_LT(block.begin, block.end);
        next = block.end;
      }
      EXPECT_EQ(next, units) << "team of " << team;
    }
  }
}

TEST(StaticSplit, ATeamThatDividesTheRangeGetsEqualBlocks) {
  for (const int team : {2, 4, 5}) {
    omp_set_num_threads(team);
    for (const unit_range& block : static_split(1'000'000)) {
      EXPECT_EQ(block.end - block.begin, 1'000'000 / team) << "team of " << team;
    }
  }
}

}  // namespace
}  // namespace pibench::bench
