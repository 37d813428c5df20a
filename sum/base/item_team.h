// A team for independent items: the calling thread sums them from the start, and helpers from the
// pool (sum/base/helper_pool.h) join as they come, each claiming the next few items in index order.
// The caller waits only for items being summed, never for a thread that has yet to start or to
// reach a barrier: on a busy machine, or one whose idle processors wake slowly, a woken thread may
// wait milliseconds for a processor, longer than the rest of the sum. Which thread sums an item
// never changes its result, so any team and any timing give the same results.
#pragma once

#include <cstddef>
#include <functional>

namespace pibench {

// Items [begin, end) of a claim, summed on whichever thread claimed them.
using item_range = std::function<void(std::size_t begin, std::size_t end)>;

// Sums items [0, count), `claim` at a time, on the caller and up to `helpers` threads of the pool,
// and returns once every item is summed; `after_caller_claim` (if any) is called on the calling
// thread after each of its own claims, with the items finished by then on any thread. Returns the
// threads that took part: the caller and the helpers that found an item left when they started.
int sum_on_team(std::size_t count, std::size_t claim, int helpers, const item_range& sum,
                const std::function<void(std::size_t finished)>& after_caller_claim = {});

}  // namespace pibench
