#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/tick_count.h"
#include "platform/win32.h"

namespace pibench {
namespace {

TEST(TickFromMonotonic, WholeMillisecondsTruncatedTo32Bits) {
  EXPECT_EQ(tick_from_monotonic(0, 999'999), 0u);
  EXPECT_EQ(tick_from_monotonic(1, 500'000'000), 1500u);
  EXPECT_EQ(tick_from_monotonic(1, 999'999'999), 1999u);
  // 4294967.296 s is 2^32 ms: the counter is back at 0, then counts on.
  EXPECT_EQ(tick_from_monotonic(4'294'967, 295'999'999), 0xFFFFFFFFu);
  EXPECT_EQ(tick_from_monotonic(4'294'967, 296'000'000), 0u);
  EXPECT_EQ(tick_from_monotonic(4'294'967, 297'000'000), 1u);
}

TEST(GetTickCount, CountsMilliseconds) {
  const std::uint32_t before = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::uint32_t elapsed = GetTickCount() - before;
  // A steady sleep lasts at least as long as asked; the upper bound only rules out a wrong unit.
  EXPECT_GE(elapsed, 50u);
  EXPECT_LT(elapsed, 10'000u);
}

}  // namespace
}  // namespace pibench
