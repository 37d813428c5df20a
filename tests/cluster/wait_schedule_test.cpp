// The schedule of a rank's sleeping wait, on a clock of the test's own: whenever the awaited
// collective completes, the rank hears of it at most one longest pause later, and a long wait polls
// about once a pause, never in a busy loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "cluster/wait_schedule.h"

namespace pibench {
namespace {

using std::chrono::microseconds;

struct waited {
  microseconds heard;  // on the test's clock, from the start of the wait
  std::int64_t polls;
  microseconds shortest_pause;
};

// The wait for a completion at `done_at`, the clock moved only by the pauses.
waited wait_for(microseconds done_at) {
  microseconds now{0};
  std::int64_t polls = 0;
  microseconds shortest = microseconds::max();
  poll_until(
      [&] {
        ++polls;
        return now >= done_at;
      },
      [&](microseconds pause) {
        shortest = std::min(shortest, pause);
        now += pause;
      });
  return {now, polls, shortest};
}

TEST(WaitSchedule, HearsACompletionWithinTheLongestPause) {
  // Every microsecond of the doubling, then completions up to a minute and a half apart.
  std::vector<microseconds> completions;
  for (std::int64_t t = 0; t <= 20'000; ++t) completions.emplace_back(t);
  for (std::int64_t t = 20'000; t <= 90'000'000; t += 79'193) completions.emplace_back(t);
  for (const microseconds done_at : completions) {
    const waited w = wait_for(done_at);
    ASSERT_GE(w.heard, done_at);
    ASSERT_LE(w.heard - done_at, longest_pause)
        << "a completion at " << done_at.count() << " us heard at " << w.heard.count() << " us";
  }
}

TEST(WaitSchedule, ALongWaitPollsAboutOncePerLongestPause) {
  for (const std::int64_t seconds : {1, 10, 100}) {
    const microseconds done_at = std::chrono::seconds(seconds);
    const waited w = wait_for(done_at);
    EXPECT_GE(w.shortest_pause, first_pause) << "no poll without a pause before it";
    // The doubling's few polls, then one a longest pause.
    const std::int64_t doubling = 8;
    EXPECT_LE(w.polls, done_at / longest_pause + doubling) << seconds << " s";
    EXPECT_GE(w.polls, done_at / longest_pause) << seconds << " s";
  }
}

}  // namespace
}  // namespace pibench
