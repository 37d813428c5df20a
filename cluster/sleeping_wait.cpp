#include "cluster/sleeping_wait.h"

#include <thread>

#include "cluster/wait_schedule.h"

namespace pibench {

void wait_sleeping(MPI_Request& request) {
  poll_until(
      [&request] {
        int done = 0;
        MPI_Test(&request, &done, MPI_STATUS_IGNORE);
        return done != 0;
      },
      [](std::chrono::microseconds pause) { std::this_thread::sleep_for(pause); });
}

}  // namespace pibench
