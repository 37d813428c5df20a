#include "sum/base/helper_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

#include "tests/sum/base/calls_seen.h"

namespace pibench {
namespace {

TEST(HelperPool, EveryCallOfAnOfferComesOnAThreadOfThePool) {
  for (int helpers : {1, 3, 7}) {
    const auto seen = std::make_shared<calls_seen>();
    offer_help(helpers, [seen] { seen->record(); });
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
    offer_help(2, [later] { later->record(); });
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
      seen->record();
      wait_for(*seen, offered);
    });
    ASSERT_TRUE(wait_for(*seen, offered)) << offered << " offered";
    const std::lock_guard<std::mutex> hold(seen->lock);
    EXPECT_EQ(seen->threads.size(), static_cast<std::size_t>(offered));
    EXPECT_EQ(seen->threads.count(std::this_thread::get_id()), 0U);
  }
}

}  // namespace
}  // namespace pibench
