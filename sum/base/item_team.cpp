#include "sum/base/item_team.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "sum/base/helper_pool.h"

namespace pibench {
namespace {

// What the team shares. Helpers hold it alive, so that one that comes too late to find work can
// still look at it after the caller has moved on: it then finds no item left and touches nothing
// else (in particular not `sum`, which lives no longer than the caller's call).
struct shared_work {
  std::size_t count = 0;
  std::size_t claim = 1;
  const item_range* sum = nullptr;
  std::atomic<std::size_t> next{0};      // the first item not yet claimed
  std::atomic<std::size_t> finished{0};  // items summed
  std::atomic<int> helpers{0};           // threads beside the caller that claimed items
  std::atomic<int> inside{0};            // helpers that have begun their part and not left it
  std::atomic<bool> failed{false};
  std::mutex error_lock;
  std::exception_ptr error;  // the first exception of any thread's sum
};

// Claims and sums items until none are left. A helper is counted at its first claim, before it
// sums anything, so that the caller, which waits for that claim's items, sees it. After each of
// the caller's claims, `after` (if any) hears of the items finished.
void work_through(shared_work& work, bool helper,
                  const std::function<void(std::size_t finished)>* after = nullptr) {
  for (bool first = true;; first = false) {
    const std::size_t begin = work.next.fetch_add(work.claim);
    if (begin >= work.count) return;
    if (helper && first) ++work.helpers;
    const std::size_t end = std::min(work.count, begin + work.claim);
    (*work.sum)(begin, end);
    const std::size_t finished =
        work.finished.fetch_add(end - begin, std::memory_order_acq_rel) + (end - begin);
    if (after != nullptr && *after) (*after)(finished);
  }
}

// Keeps the first exception and hands out no item after it: every later claim finds none.
void fail(shared_work& work, std::exception_ptr error) {
  {
    const std::lock_guard<std::mutex> hold(work.error_lock);
    if (!work.error) work.error = std::move(error);
  }
  work.next.store(work.count);
  work.failed.store(true);
}

// A helper's part. It says it is inside before it claims: once the caller has stopped the claims
// and then seen no helper inside, a helper that enters later claims nothing, so it never reaches
// `sum`.
void help(const std::shared_ptr<shared_work>& work) {
  ++work->inside;
  try {
    work_through(*work, true);
  } catch (...) {
    fail(*work, std::current_exception());
  }
  --work->inside;
}

}  // namespace

team_threads sum_on_team(std::size_t count, std::size_t claim, int helpers, const item_range& sum,
                         const std::function<void(std::size_t finished)>& after_caller_claim) {
  const auto work = std::make_shared<shared_work>();
  work->count = count;
  work->claim = std::max<std::size_t>(claim, 1);
  work->sum = &sum;
  // No helper for work of one claim or less: the caller has it done before one could start.
  help_offer offer;
  if (helpers > 0 && count > work->claim) {
    try {
      offer = offer_help(helpers, [work] { help(work); });
    } catch (const std::bad_alloc&) {
      // No memory for the offer's job: the caller sums alone.
    }
  }
  try {
    work_through(*work, false, &after_caller_claim);
  } catch (...) {
    fail(*work, std::current_exception());
  }
  if (offer.ticket != 0) withdraw_help(offer.ticket);
  while (work->finished.load(std::memory_order_acquire) < count && !work->failed.load()) {
    std::this_thread::yield();
  }
  if (work->failed.load()) {
    // The claims are stopped: wait for the helpers still summing theirs.
    while (work->inside.load() != 0) std::this_thread::yield();
    std::rethrow_exception(work->error);
  }
  return {1 + offer.helpers, 1 + work->helpers.load()};
}

}  // namespace pibench
