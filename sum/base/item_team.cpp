#include "sum/base/item_team.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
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

}  // namespace

int sum_on_team(std::size_t count, std::size_t claim, int helpers, const item_range& sum,
                const std::function<void(std::size_t finished)>& after_caller_claim) {
  const auto work = std::make_shared<shared_work>();
  work->count = count;
  work->claim = std::max<std::size_t>(claim, 1);
  work->sum = &sum;
  // No helper for work of one claim or less: the caller has it done before one could start.
  const bool offered = helpers > 0 && count > work->claim;
  const std::uint64_t ticket =
      offered ? offer_help(helpers, [work] { work_through(*work, true); }) : 0;
  work_through(*work, false, &after_caller_claim);
  if (offered) withdraw_help(ticket);
  while (work->finished.load(std::memory_order_acquire) < count) std::this_thread::yield();
  return 1 + work->helpers.load();
}

}  // namespace pibench
