// The performance counter, read for the times of a run's phases: the system's on Windows, the
// stand-in's elsewhere (platform/win32.h).
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace pibench {

inline std::int64_t precise_count() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

inline std::int64_t precise_counts_per_second() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace pibench
