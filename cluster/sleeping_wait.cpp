/*
 * Tests the request between sleeps; one already complete at the first test returns without
 * sleeping.
 */
#include "cluster/sleeping_wait.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace pibench {

void wait_sleeping(MPI_Request& request) {
  constexpr auto first_pause = std::chrono::microseconds(20);
  constexpr auto longest_pause = std::chrono::microseconds(1000);
  int done = 0;
  MPI_Test(&request, &done, MPI_STATUS_IGNORE);
  // The pauses run 20, 40, 80, 160, 320, 640, then 1000 microseconds, where 1280 is capped.
  for (auto pause = first_pause; !done; pause = std::min(pause * 2, longest_pause)) {
    std::this_thread::sleep_for(pause);
    MPI_Test(&request, &done, MPI_STATUS_IGNORE);
  }
}

}  // namespace pibench
