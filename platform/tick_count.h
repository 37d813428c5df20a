// The stand-in tick counter's arithmetic, apart from the clock it reads.
#pragma once

#include <cstdint>

namespace pibench {

// Whole milliseconds of a monotonic clock reading, truncated to 32 bits as the Windows counter is.
constexpr std::uint32_t tick_from_monotonic(std::int64_t seconds, std::int64_t nanoseconds) {
  const auto ms = static_cast<std::uint64_t>(seconds) * 1000u +
                  static_cast<std::uint64_t>(nanoseconds) / 1'000'000u;
  return static_cast<std::uint32_t>(ms);
}

}  // namespace pibench
