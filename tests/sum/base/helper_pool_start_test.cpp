// The pool where its second thread cannot be started, with a start of the test's own: the one
// thread that did start may serve every call of the offer before the failure is known, and the
// offer must still count the team it has, not the calls that were served.
#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include "sum/base/helper_pool.h"
#include "sum/base/thread_start.h"
#include "tests/sum/base/calls_seen.h"

namespace pibench {
namespace {

calls_seen seen;
int starts = 0;
constexpr int helpers = 3;

}  // namespace

// The first start is real; the second fails, but only once the first thread has served every call
// of the offer: what a start that is slow to fail, on a loaded machine, lets happen.
std::thread start_thread(void (*body)(void*), void* context) {
  if (++starts == 1) return std::thread(body, context);
  wait_for(seen, helpers);
  throw std::system_error(EAGAIN, std::generic_category(), "no thread, on purpose");
}

namespace {

TEST(HelperPoolStart, AThreadThatServedEveryCallCountsOnce) {
  const help_offer offer = offer_help(helpers, [] { seen.record(); });
  withdraw_help(offer.ticket);
  {
    const std::lock_guard<std::mutex> hold(seen.lock);
    ASSERT_EQ(seen.count, helpers) << "the started thread did not serve every call";
    EXPECT_EQ(seen.threads.size(), 1U);
  }
  EXPECT_EQ(offer.helpers, 1) << "the team counted a thread once for each call it served";
}

}  // namespace
}  // namespace pibench
