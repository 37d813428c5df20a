// How a rank waits for a collective that others may reach only much later: asleep, not in MPI's
// own wait, which polls at full speed (Open MPI's progress loop spins, and yielding the core gives
// it up only to threads that want it at that very moment).
#pragma once

#include <mpi.h>

namespace pibench {

// Until the request completes, polls with the pauses of cluster/wait_schedule.h: a waiting rank
// costs next to nothing, and hears of the completion within about a millisecond.
void wait_sleeping(MPI_Request& request);

}  // namespace pibench
