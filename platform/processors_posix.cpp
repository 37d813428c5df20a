#include <sched.h>

#include <thread>

#include "platform/processors.h"

namespace pibench {

int available_processors() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  // A machine of more processors than a cpu_set_t holds fails the call: then all of them.
  if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0) {
    return CPU_COUNT(&mask);
  }
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? static_cast<int>(all) : 1;
}

}  // namespace pibench
