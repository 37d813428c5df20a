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

TEST(CountFromMonotonic, NanosecondsOfTheWholeReading) {
  EXPECT_EQ(count_from_monotonic(0, 0), 0);
  EXPECT_EQ(count_from_monotonic(0, 999'999'999), 999'999'999);
  EXPECT_EQ(count_from_monotonic(1, 5), 1'000'000'005);
  // Past 2^32 ms, where the tick counter has wrapped, the count goes on.
  EXPECT_EQ(count_from_monotonic(4'294'968, 1), 4'294'968'000'000'001);
}

TEST(SecondsBetween, TheCountsOverTheRate) {
  struct reading_pair {
    std::int64_t start, end, per_second;
    double seconds;
  };
  for (const reading_pair c :
       {reading_pair{0, 1'000'000'000, 1'000'000'000, 1.0}, reading_pair{7, 7, 1'000'000'000, 0.0},
        reading_pair{1'000, 1'250, 1'000, 0.25},
        reading_pair{1'000'000'000'000, 1'000'003'000'000, 10'000'000, 0.3},
        reading_pair{5, 2, 1, -3.0}}) {
    EXPECT_EQ(seconds_between(c.start, c.end, c.per_second), c.seconds)
        << c.start << " to " << c.end << " at " << c.per_second;
  }
}

TEST(QueryPerformanceCounter, CountsNanosecondsAtTheRateItGives) {
  LARGE_INTEGER frequency{};
  ASSERT_NE(QueryPerformanceFrequency(&frequency), 0);
  EXPECT_EQ(frequency.QuadPart, 1'000'000'000);
  LARGE_INTEGER before{};
  LARGE_INTEGER after{};
  ASSERT_NE(QueryPerformanceCounter(&before), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(QueryPerformanceCounter(&after), 0);
  // As for the ticks: at least the sleep, and an upper bound that only rules out a wrong unit.
  EXPECT_GE(after.QuadPart - before.QuadPart, 50'000'000);
  EXPECT_LT(after.QuadPart - before.QuadPart, 10'000'000'000);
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
