// The team of either method: every item summed once whatever the team, helpers that take part
// counted, the caller's hook called on the caller alone, and helpers that come after the sum is
// over touching nothing of it.
#include "sum/base/item_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pibench {
namespace {

TEST(SumOnTeam, SumsEveryItemOnce) {
  struct team_case {
    std::size_t count;
    std::size_t claim;
    int helpers;
  };
  for (const team_case c : {team_case{0, 4, 3}, team_case{1, 4, 3}, team_case{4, 4, 3},
                            team_case{5, 4, 3}, team_case{1000, 1, 0}, team_case{1000, 0, 2},
                            team_case{10'007, 4, 7}, team_case{10'007, 64, 14}}) {
    SCOPED_TRACE(testing::Message()
                 << c.count << " items, " << c.claim << " a claim, " << c.helpers << " helpers");
    std::vector<std::atomic<int>> times(c.count);
    const team_threads ran =
        sum_on_team(c.count, c.claim, c.helpers, [&](std::size_t b, std::size_t e) {
          ASSERT_LT(b, e);
          ASSERT_LE(e, c.count);
          for (std::size_t k = b; k < e; ++k) ++times[k];
        });
    for (std::size_t k = 0; k < c.count; ++k) ASSERT_EQ(times[k].load(), 1) << "item " << k;
    // No helper for a claim of work or less; else at most those asked for (fewer where the
    // system gives fewer threads), and of those, some took part.
    if (c.count <= std::max<std::size_t>(c.claim, 1)) {
      EXPECT_EQ(ran.team, 1);
    }
    EXPECT_LE(ran.team, 1 + c.helpers);
    EXPECT_GE(ran.took_part, 1);
    EXPECT_LE(ran.took_part, ran.team);
  }
}

// Waits until `ready` holds; the limit only keeps a broken team from hanging the suite.
template <class Ready>
void wait_until(Ready ready) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!ready() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
}

TEST(SumOnTeam, CountsTheHelpersThatTookPart) {
  // The caller's first claim waits until a helper has summed an item, so at least one took part.
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> helped{false};
  const int threads = sum_on_team(64, 1, 3, [&](std::size_t, std::size_t) {
                        if (std::this_thread::get_id() != caller) {
                          helped = true;
                        } else {
                          wait_until([&] { return helped.load(); });
                        }
                      }).took_part;
  ASSERT_TRUE(helped.load()) << "no helper came";
  EXPECT_GE(threads, 2);
  EXPECT_LE(threads, 4);
}

TEST(SumOnTeam, ReturnsOnlyOnceEveryItemIsSummed) {
  // A helper's items end well after the caller's: the caller must wait for them, not for the
  // claims alone. The caller's first item waits for a helper to begin one, so one surely does.
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::atomic<int>> summed(64);
  std::atomic<bool> begun{false};
  sum_on_team(64, 1, 3, [&](std::size_t b, std::size_t e) {
    if (std::this_thread::get_id() != caller) {
      begun = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
      wait_until([&] { return begun.load(); });
    }
    for (std::size_t k = b; k < e; ++k) ++summed[k];
  });
  ASSERT_TRUE(begun.load()) << "no helper came";
  for (std::size_t k = 0; k < summed.size(); ++k) EXPECT_EQ(summed[k].load(), 1) << "item " << k;
}

TEST(SumOnTeam, TheCallersHookRunsOnTheCallerAlone) {
  // Helpers hold their first items until the caller has heard of one of its own claims, and the
  // caller's later claims wait for a helper to begin one, so that both the caller and helpers
  // claim.
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex lock;
  std::vector<std::size_t> heard;
  std::atomic<bool> caller_heard{false};
  std::atomic<bool> helped{false};
  bool elsewhere = false;
  sum_on_team(
      5000, 4, 5,
      [&](std::size_t, std::size_t) {
        if (std::this_thread::get_id() != caller) {
          helped = true;
          wait_until([&] { return caller_heard.load(); });
        } else if (caller_heard) {
          wait_until([&] { return helped.load(); });
        }
      },
      [&](std::size_t finished) {
        const std::lock_guard<std::mutex> hold(lock);
        heard.push_back(finished);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        caller_heard = true;
      });
  ASSERT_TRUE(helped.load()) << "no helper came";
  EXPECT_FALSE(elsewhere);
  ASSERT_FALSE(heard.empty());
  for (std::size_t k = 0; k < heard.size(); ++k) {
    EXPECT_LE(heard[k], 5000u);
    if (k > 0) {
      EXPECT_LE(heard[k - 1], heard[k]);
    }
  }
}

TEST(SumOnTeam, LateHelpersTouchNothingOfASumThatIsOver) {
  // Small sums, each over before most of its helpers can start: a helper that comes later finds no
  // item and never calls the sum's function, which lives no longer than the call.
  const auto over = std::make_shared<std::atomic<bool>>(false);
  const auto late_calls = std::make_shared<std::atomic<int>>(0);
  for (int round = 0; round < 200; ++round) {
    over->store(false);
    sum_on_team(8, 1, 6, [over, late_calls](std::size_t, std::size_t) {
      if (over->load()) ++*late_calls;
    });
    over->store(true);
  }
  // Time for the helpers still on their way to arrive; their arrival, not its timing, is judged.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(late_calls->load(), 0);
}

}  // namespace
}  // namespace pibench
