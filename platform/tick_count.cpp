// GetTickCount and the performance counter for systems without kernel32. Both read
// CLOCK_MONOTONIC, never the wall clock: the wall clock can be set back while a run is timed, and
// the elapsed time would then be nonsense.
#include <time.h>

#include "platform/tick_count.h"
#include "platform/win32.h"

namespace {

timespec monotonic_now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

}  // namespace

extern "C" std::uint32_t GetTickCount(void) {
  const timespec now = monotonic_now();
  return pibench::tick_from_monotonic(now.tv_sec, now.tv_nsec);
}

extern "C" int QueryPerformanceCounter(LARGE_INTEGER* count) {
  const timespec now = monotonic_now();
  count->QuadPart = pibench::count_from_monotonic(now.tv_sec, now.tv_nsec);
  return 1;
}

extern "C" int QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = pibench::counts_per_second;
  return 1;
}
