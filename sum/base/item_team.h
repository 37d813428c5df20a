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

// The threads of a team's sum: the caller and the helpers the pool gave it, and of those the ones
// that found an item left when they started.
struct team_threads {
  int team = 1;
  int took_part = 1;
};

// Sums items [0, count), `claim` at a time, on the caller and up to `helpers` threads of the pool,
// and returns once every item is summed; `after_caller_claim` (if any) is called on the calling
// thread after each of its own claims, with the items finished by then on any thread. Where the
// system gives fewer threads, the team is smaller and the items the same. Where `sum` or
// `after_caller_claim` throws, on any thread, no item is claimed after it, and the first exception
// is thrown here once no helper is in `sum` any more: whatever it reaches of the caller's may
// then go.
team_threads sum_on_team(std::size_t count, std::size_t claim, int helpers, const item_range& sum,
                         const std::function<void(std::size_t finished)>& after_caller_claim = {});

}  // namespace pibench
