#include "cluster/wait_schedule.h"

#include <algorithm>

namespace pibench {

std::chrono::microseconds next_pause(std::chrono::microseconds pause) {
  return std::min(pause * 2, longest_pause);
}

}  // namespace pibench
