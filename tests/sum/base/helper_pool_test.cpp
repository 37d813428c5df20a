#include "sum/base/helper_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace pibench {
namespace {

// What the calls of one offer saw: how many came, and on which threads.
struct calls_seen {
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;
  std::set<std::thread::id> threads;
};

// Waits until `count` calls have come; the limit only keeps a broken pool from hanging the suite.
bool wait_for(calls_seen& seen, int count) {
  std::unique_lock<std::mutex> hold(seen.lock);
  return seen.changed.wait_for(hold, std::chrono::minutes(2), [&] { return seen.count >= count; });
}

TEST(HelperPool, EveryCallOfAnOfferComesOnAThreadOfThePool) {
  for (int helpers : {1, 3, 7}) {
    const auto seen = std::make_shared<calls_seen>();
    offer_help(helpers, [seen] {
      const std::lock_guard<std::mutex> hold(seen->lock);
      ++seen->count;
      seen->threads.insert(std::this_thread::get_id());
      seen->changed.notify_all();
    });
    ASSERT_TRUE(wait_for(*seen, helpers)) << helpers << " helpers";
    EXPECT_EQ(seen->threads.count(std::this_thread::get_id()), 0U);
  }
}

TEST(HelperPool, OffersAfterAWithdrawnOneAreServed) {
  // The runs team withdraws its offer as soon as its own thread is done, whether or not any call of
  // it has begun; the pool must serve the next offer in full all the same.
  for (int round = 0; round < 20; ++round) {
    const std::uint64_t ticket = offer_help(3, [] {}).ticket;
    withdraw_help(ticket);
    const auto later = std::make_shared<calls_seen>();
    offer_help(2, [later] {
      const std::lock_guard<std::mutex> hold(later->lock);
      ++later->count;
      later->changed.notify_all();
    });
    ASSERT_TRUE(wait_for(*later, 2)) << "round " << round;
  }
}

TEST(HelperPool, AnOffersCallsRunAtOnceOnAsManyThreadsAsItAsks) {
  // Calls that each wait until all of their offer's calls are running at once: they only finish if
  // the pool runs that many threads together, those it had and those it started for the offer
  // (from one another, not from the caller).
  for (const int offered : {2, 5, 3, 9, 16}) {
    const auto seen = std::make_shared<calls_seen>();
    offer_help(offered, [seen, offered] {
      std::unique_lock<std::mutex> hold(seen->lock);
      ++seen->count;
      seen->threads.insert(std::this_thread::get_id());
      seen->changed.notify_all();
      seen->changed.wait_for(hold, std::chrono::minutes(2), [&] { return seen->count >= offered; });
    });
    ASSERT_TRUE(wait_for(*seen, offered)) << offered << " offered";
    const std::lock_guard<std::mutex> hold(seen->lock);
    EXPECT_EQ(seen->threads.size(), static_cast<std::size_t>(offered));
    EXPECT_EQ(seen->threads.count(std::this_thread::get_id()), 0U);
  }
}

}  // namespace
}  // namespace pibench
