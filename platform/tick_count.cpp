// GetTickCount for systems without kernel32. It reads CLOCK_MONOTONIC, never the wall clock: the
// wall clock can be set back while a run is timed, and the elapsed time would then be nonsense.
#include <time.h>

#include "platform/tick_count.h"
#include "platform/win32.h"

extern "C" std::uint32_t GetTickCount(void) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return pibench::tick_from_monotonic(now.tv_sec, now.tv_nsec);
}
