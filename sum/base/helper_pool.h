// Threads that are started once and then wait asleep for work to help with. Either method's team
// (sum/base/item_team.h) offers its work to them instead of starting threads of its own each time:
// a thread started for a sum that is already over finds nothing and ends at once, and threads that
// end while they are being detached are where the Windows runtime's thread library has crashed the
// process (a jump into freed memory, about once in a few thousand sums under load). Threads that
// never end cannot meet that race.
#pragma once

#include <cstdint>
#include <functional>

namespace pibench {

// An offer as made: its ticket for withdraw_help, and how many calls it holds.
struct help_offer {
  std::uint64_t ticket = 0;
  int helpers = 0;
};

// Asks up to `helpers` threads of the pool to call `job`, each once, as they come free; returns at
// once. Where the system gives fewer threads than the offer needs (a process limit, no memory for
// a stack), or no memory for the offer, it holds only the calls the pool's threads can take, and
// says how many: the caller's team is that much smaller. `job` must not throw, and must be safe
// to call at any later time, even after the caller has moved on.
help_offer offer_help(int helpers, std::function<void()> job);

// Takes back the calls of an offer that no thread has begun yet: once the work is done, a thread
// that comes free should not spend time on it.
void withdraw_help(std::uint64_t ticket);

}  // namespace pibench
