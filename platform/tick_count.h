// The stand-in clocks' arithmetic, apart from the clocks they read.
#pragma once

#include <cstdint>

namespace pibench {

// Whole milliseconds of a monotonic clock reading, truncated to 32 bits as the Windows counter is.
constexpr std::uint32_t tick_from_monotonic(std::int64_t seconds, std::int64_t nanoseconds) {
  const auto ms = static_cast<std::uint64_t>(seconds) * 1000u +
                  static_cast<std::uint64_t>(nanoseconds) / 1'000'000u;
  return static_cast<std::uint32_t>(ms);
}

// The stand-in performance counter counts nanoseconds: a monotonic clock reading as one count.
inline constexpr std::int64_t counts_per_second = 1'000'000'000;

constexpr std::int64_t count_from_monotonic(std::int64_t seconds, std::int64_t nanoseconds) {
  return seconds * counts_per_second + nanoseconds;
}

// The seconds from one reading of a counter to a later one, for a counter of `per_second` counts a
// second: what the phases of a run took, finer than the millisecond ticks of its report line.
constexpr double seconds_between(std::int64_t start, std::int64_t end, std::int64_t per_second) {
  return static_cast<double>(end - start) / static_cast<double>(per_second);
}

}  // namespace pibench
