// When a rank waiting asleep for a collective looks again: pauses that double from a few
// microseconds, so that a completion soon after the start is heard almost at once, up to a
// millisecond, so that one heard late is heard at most that late. Apart from MPI and the clock, so
// that a test can run the schedule on a clock of its own.
#pragma once

#include <chrono>

namespace pibench {

inline constexpr std::chrono::microseconds first_pause{20};
// The most a completion waits to be heard, beside the poll itself; about a thousand polls a second
// while a wait is long, each a few microseconds of a processor.
inline constexpr std::chrono::microseconds longest_pause{1000};

// The pause after one of `pause`.
std::chrono::microseconds next_pause(std::chrono::microseconds pause);

// Calls `sleep(pause)` between calls of `done` until `done` says true, the pauses as above.
template <class Done, class Sleep>
void poll_until(Done&& done, Sleep&& sleep) {
  for (auto pause = first_pause; !done(); pause = next_pause(pause)) sleep(pause);
}

}  // namespace pibench
