// The processors this process may run on: those of its affinity mask, as taskset, a cgroup's
// cpuset or Windows' start /affinity leave it, rather than all the machine has.
#pragma once

namespace pibench {

// At least 1.
int available_processors();

}  // namespace pibench
